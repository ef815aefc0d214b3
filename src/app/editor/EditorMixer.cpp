// The editor's mixer: start-up with the preferred devices, the recording source, and the
// volume and balance bars kept in step with the mixer both ways.
#include <QEvent>
#include <QLabel>

#include "CodeTables.h"
#include "EditorTransport.h"
#include "EditorWindow.h"
#include "EditorDocuments.h"
#include "ErrorMessage.h"
#include "Mixer.h"
#include "PreferencesLogic.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "VolumeMapping.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32TrackBar.h"

namespace mix = arl::viredaze;
namespace ed = arl::editor;

namespace {

// Looks up a named control of the window and uses it as a track bar.
TARL32TrackBarEx* Bar(IEditorWindow& form, const char* name) { return static_cast<TARL32TrackBarEx*>(form.Control(name)); }

// Selects `preferred`, else devices 0, 1, ... in order; the last code when none can be selected.
int SelectWithFallback(bool input, int count, int preferred) {
  // `preferred` is tried first. If it fails, devices 0 to count-1 are tried in turn, which may
  // include the preferred one again, and the first success ends the loop.
  int code = input ? mix::SelectInputDevice(preferred) : mix::SelectOutputDevice(preferred);
  for (int i = 0; code != 0 && i < count; ++i) code = input ? mix::SelectInputDevice(i) : mix::SelectOutputDevice(i);
  return code;
}

// A mixer code that maps to message 0 shows nothing.
void ShowMixerError(int code) {
  const int message = arl::MixerCodeToMessage(code);
  if (message != 0) arl::ShowErrorMessage(message);
}

}  // namespace

int TEditorTransport::StartMixerWithPreferences() {
  if (preferences_ == nullptr) return StartMixer(-1, -1);
  // The preferences list the devices first (at start-up they wait for the window, as the mixer does).
  preferences_->PrepareDevices();
  return StartMixer(preferences_->GetInputDeviceIndex(), preferences_->GetOutputDeviceIndex());
}

// The callback window, the callback thread and mixerStarted_ are set before any device is chosen.
// A failure later in start-up therefore still leaves StopMixer something to release.
int TEditorTransport::StartMixer(int inputDevice, int outputDevice) {
  recordSourceNames_.clear();
  mix::SetVTMixCallbackWindow(window_.Widget());
  mix::CreateVTMixCallbackThread();
  mixerStarted_ = true;
  auto* sourceLabel = static_cast<QLabel*>(window_.Control("RecordingSourceLabel"));

  const int inputs = mix::GetNumberOfInputDevices();
  // When the input side fails, an error is shown and start-up goes on with the output side.
  // Without input devices the source label and record bars are left untouched.
  if (inputs > 0) {
    const int code = SelectWithFallback(true, inputs, inputDevice);
    if (code != 0) {
      sourceLabel->clear();
      ShowMixerError(code);
    } else {
      int count = 0;
      if (mix::GetNumberOfInputSources(&count) != 0 || count <= 0) {
        arl::ShowErrorMessage(193);
      } else {
        for (int i = 0; i < count; ++i) {
          char name[mix::kSourceNameBytes] = {};
          const int nameCode = mix::GetInputSourceDescription(i, name);
          if (nameCode != 0) {
            ShowMixerError(nameCode);
            break;
          }
          // Names are collected until the first description that fails. Indices into this list
          // match the mixer's source numbers.
          recordSourceNames_.emplace_back(name);
        }
        arl::SettingsStore store(arl::kGroupSettings);
        if (store.openResult() != arl::kOk) {
          arl::ShowErrorMessage(store.openResult());
          // If the settings cannot be opened, StartMixer returns their code here, before the
          // output device is selected or the playback bars are read.
          return store.openResult();
        }
        int index = 0;
        if (const auto stored = store.ReadInt("Last Record Source Selected")) {
          index = static_cast<int>(*stored);
        } else {
          mix::GetMicrophoneSourceIndex(&index);
        }
        // The stored index (or, without one, the microphone's) must name a collected source. With
        // 3 sources a stored 5 becomes 0.
        if (index < 0 || index >= static_cast<int>(recordSourceNames_.size())) index = 0;
        mix::SelectInputSource(index);
        // If the mixer reports the chosen source as not selected, source 0 is selected instead.
        if (mix::IsCurrentInputSourceSelected(index) == 0) {
          index = 0;
          mix::SelectInputSource(0);
        }
        window_.RecordSourceIndex = index;
        // If the first description failed, the list is empty and the label keeps its old text.
        if (index < static_cast<int>(recordSourceNames_.size()))
          sourceLabel->setText(QString::fromLocal8Bit(recordSourceNames_[static_cast<std::size_t>(index)].c_str()));
        ReadRecordBars();
      }
    }
  }
  const int outputs = mix::GetNumberOfOutputDevices();
  if (outputs <= 0) return 194;
  const int code = SelectWithFallback(false, outputs, outputDevice);
  if (code != 0) {
    ShowMixerError(code);
    return code;
  }
  ReadPlaybackBars();
  return arl::kOk;
}

// The guard lets StopMixer run more than once, for example once explicitly and again on
// destruction, while releasing the mixer only once.
void TEditorTransport::StopMixer() {
  if (!mixerStarted_) return;
  mixerStarted_ = false;
  mix::SetVTMixCallbackWindow(nullptr);
  mix::ReleaseMixer();
}

void TEditorTransport::NextRecordSource() {
  if (recordSourceNames_.empty()) return;
  int index = window_.RecordSourceIndex + 1;
  // The index wraps around: with 3 sources, index 2 goes to 0. RecordSourceIndex changes only
  // after the mixer accepts the new source.
  if (index >= static_cast<int>(recordSourceNames_.size())) index = 0;
  const int code = mix::SelectInputSource(index);
  if (code != 0) {
    ShowMixerError(code);
    return;
  }
  window_.RecordSourceIndex = index;
  static_cast<QLabel*>(window_.Control("RecordingSourceLabel"))
      ->setText(QString::fromLocal8Bit(recordSourceNames_[static_cast<std::size_t>(index)].c_str()));
  ReadRecordBars();
}

void TEditorTransport::ReadPlaybackBars() {
  uint32_t maximum = 65535;
  // 65535 is the maximum used whenever the bounds cannot be read.
  if (mix::GetOutputVolumeBounds(0, &maximum) != 0) maximum = 65535;
  uint32_t values[2] = {0, 0};
  if (mix::GetCurrentOutputVolSetting(2, values) != 0) return;
  // While settingBars_ is set, WriteVolume and WriteBalance return at once. Bars moved to match
  // the mixer therefore do not write back to it.
  settingBars_ = true;
  Bar(window_, "PlaybackVolumeTrackBar")->SetPosition(ed::ChannelsToVolumeBar(maximum, {values[0], values[1]}));
  Bar(window_, "PlaybackBalanceTrackBar")->SetPosition(ed::ChannelsToBalanceBar({values[0], values[1]}));
  settingBars_ = false;
}

void TEditorTransport::ReadRecordBars() {
  uint32_t maximum = 65535;
  if (mix::GetInputVolumeBounds(0, &maximum) != 0) maximum = 65535;
  uint32_t values[2] = {0, 0};
  settingBars_ = true;
  if (mix::GetCurrentInputVolSetting(2, values) == 0) {
    Bar(window_, "RecordVolumeTrackBar")->SetPosition(ed::ChannelsToVolumeBar(maximum, {values[0], values[1]}));
    Bar(window_, "RecordBalanceTrackBar")->SetPosition(ed::ChannelsToBalanceBar({values[0], values[1]}));
  } else if (mix::GetCurrentInputVolSetting(1, values) == 0) {
    Bar(window_, "RecordVolumeTrackBar")->SetPosition(ed::ChannelsToVolumeBar(maximum, {values[0], values[0]}));
  }
  settingBars_ = false;
}

void TEditorTransport::WriteVolume(bool recording) {
  if (settingBars_ || !mixerStarted_) return;
  uint32_t maximum = 65535;
  if ((recording ? mix::GetInputVolumeBounds(0, &maximum) : mix::GetOutputVolumeBounds(0, &maximum)) != 0) maximum = 65535;
  const int volume = Bar(window_, recording ? "RecordVolumeTrackBar" : "PlaybackVolumeTrackBar")->Position();
  const int balance = Bar(window_, recording ? "RecordBalanceTrackBar" : "PlaybackBalanceTrackBar")->Position();
  const ed::ChannelVolumes v = ed::BarsToChannels(maximum, volume, balance);
  const uint32_t values[2] = {v.left, v.right};
  if (!recording) {
    mix::SetCurrentOutputVolSetting(2, values);
    return;
  }
  // A stereo read tells the two cases apart. Stereo input gets the left and right levels derived
  // from the bars. Mono input gets the volume bar alone, without balance.
  uint32_t probe[2] = {0, 0};
  if (mix::GetCurrentInputVolSetting(2, probe) == 0) {
    mix::SetCurrentInputVolSetting(2, values);
  } else {
    const uint32_t plain = ed::BarToVolume(maximum, volume);
    mix::SetCurrentInputVolSetting(1, &plain);
  }
}

void TEditorTransport::WriteBalance(bool recording) {
  if (settingBars_ || !mixerStarted_) return;
  // The current levels are read back so that only their split between the channels changes. If the
  // mixer cannot report them in stereo, nothing is written.
  uint32_t current[2] = {0, 0};
  const int code = recording ? mix::GetCurrentInputVolSetting(2, current) : mix::GetCurrentOutputVolSetting(2, current);
  if (code != 0) return;
  const int balance = Bar(window_, recording ? "RecordBalanceTrackBar" : "PlaybackBalanceTrackBar")->Position();
  const ed::ChannelVolumes v = ed::BalanceToChannels({current[0], current[1]}, balance);
  const uint32_t values[2] = {v.left, v.right};
  if (recording) mix::SetCurrentInputVolSetting(2, values);
  else mix::SetCurrentOutputVolSetting(2, values);
}

void TEditorTransport::ChangeMixerDevices(bool inputChanged, int input, bool outputChanged, int output) {
  if (inputChanged) {
    auto* sourceLabel = static_cast<QLabel*>(window_.Control("RecordingSourceLabel"));
    const int code = SelectWithFallback(true, mix::GetNumberOfInputDevices(), input);
    if (code != 0) {
      sourceLabel->clear();
      ShowMixerError(code);
    } else {
      recordSourceNames_.clear();
      int count = 0;
      if (mix::GetNumberOfInputSources(&count) == 0) {
        for (int i = 0; i < count; ++i) {
          char name[mix::kSourceNameBytes] = {};
          if (mix::GetInputSourceDescription(i, name) != 0) break;
          recordSourceNames_.emplace_back(name);
        }
      }
      int index = 0;
      // After a device change the microphone source is chosen, or source 0, and not the stored
      // one.
      if (mix::GetMicrophoneSourceIndex(&index) != 0 || index < 0) index = 0;
      mix::SelectInputSource(index);
      window_.RecordSourceIndex = index;
      if (index < static_cast<int>(recordSourceNames_.size()))
        sourceLabel->setText(QString::fromLocal8Bit(recordSourceNames_[static_cast<std::size_t>(index)].c_str()));
      else
        sourceLabel->clear();
      ReadRecordBars();
    }
  }
  if (outputChanged) {
    // Playback is stopped before the output device is switched.
    StopPlayback();
    const int code = SelectWithFallback(false, mix::GetNumberOfOutputDevices(), output);
    if (code != 0) ShowMixerError(code);
    else ReadPlaybackBars();
  }
}

void TEditorTransport::WatchBar(QWidget* bar) {
  bar->installEventFilter(this);
  // Focus entering a bar and any change of its value both send focus back to the current waveform
  // display.
  connect(static_cast<QSlider*>(bar), &QSlider::valueChanged, this, &TEditorTransport::FocusDisplay);
}

void TEditorTransport::FocusDisplay() {
  QWidget* window = window_.Widget();
  TLoadedFilesInfoStruct* current = docs_.CurrentFile();
  // Nothing happens unless the window is visible and active, so a bar change does not pull focus
  // while another window is in front.
  if (current == nullptr || current->Display == nullptr || !window->isVisible() || !window->isActiveWindow()) return;
  QWidget* display = current->Display;
  if (display->isVisible() && display->isEnabled() && display->focusPolicy() != Qt::NoFocus) display->setFocus();
}

bool TEditorTransport::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) FocusDisplay();
  // The event is passed on unchanged, so the bar still receives its focus.
  return QObject::eventFilter(watched, event);
}
