// The editor's side of the settings dialogs: "Choose Format" (made once, at its first use, and
// kept for the run so its choice holds for new files, recordings and the level test), the format
// button, and "Preferences..." with what follows from it.
#include <QDialog>

#include <algorithm>

#include "AppBusy.h"
#include "EditorTransport.h"
#include "EditorWindow.h"
#include "EditorDocuments.h"
#include "ErrorMessage.h"
#include "PreferencesForm.h"
#include "PreferencesLogic.h"
#include "RecSettingsForm.h"
#include "ResultCodes.h"
#include "SettingsEngine.h"
#include "WaveFile.h"
#include "display/Overview.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"

arl::RecordingFormat TEditorTransport::RecordingFormatChoice() const {
  return recSettings_ != nullptr ? recSettings_->chosen() : arl::RecordingFormat{};
}

bool TEditorTransport::ChooseRecordingFormat(arl::RecordingFormat& format) {
  if (recSettingsForm_ == nullptr) {
    recSettings_ = std::make_unique<arl::RecSettingsLogic>([](int device, uint32_t rate, int bits, int channels) {
      arl::EngineSettingsBackend engine;
      return engine.SupportsInputFormat(device, rate, bits, channels);
    });
    recSettingsForm_ = std::make_unique<TRecSettingsForm>(*recSettings_, window_.Widget());
    recSettingsForm_->BuildLists(preferences_ != nullptr ? preferences_->GetInputDeviceIndex() : -1);
  }
  const bool accepted = recSettingsForm_->exec() == QDialog::Accepted;
  format = recSettings_->chosen();
  return accepted;
}

void TEditorTransport::RecordingFormatButton() {
  // The dialog is a modal command: nothing else starts behind it (AppBusy), and its choice goes
  // to the file that was current when it opened, if that is still open.
  const bool wasBusy = arl::AppBusy();
  arl::SetAppBusy(true);
  struct Restore {
    bool busy;
    ~Restore() { arl::SetAppBusy(busy); }
  } restore{wasBusy};
  TLoadedFilesInfoStruct* target = docs_.CurrentFile();
  arl::RecordingFormat format;
  if (!ChooseRecordingFormat(format) || target == nullptr) return;
  const auto& open = docs_.LoadedFiles();
  if (std::none_of(open.begin(), open.end(), [target](const auto& r) { return r.get() == target; })) return;
  TLoadedFilesInfoStruct& record = *target;
  if (record.ModificationState != 3 || record.Info.durationMs != 0 || record.Display->TotalSamples() != 0) return;
  const arl::RecordingFormat before{record.Info.sampleRate, static_cast<uint8_t>(record.Info.bitsPerSample),
                                    static_cast<uint8_t>(record.Info.channels)};
  if (before == format) return;
  // The empty workspace is written again in the new format, so that what is recorded into it
  // and what a save writes agree with the record.
  const int code = arl::CreateEmptyWaveFile(record.WorkspaceFile, format.rate, format.bits, format.channels);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    return;
  }
  record.Info.sampleRate = format.rate;
  record.Info.bitsPerSample = format.bits;
  record.Info.channels = format.channels;
  record.Format = arl::WaveFormat::Pcm(format.rate, format.bits, format.channels);
  record.Display->LoadWaveFile(QString::fromLocal8Bit(record.WorkspaceFile.c_str()));
  record.Overview->LoadWaveFile(QString::fromLocal8Bit(record.WorkspaceFile.c_str()));
  if (&record == docs_.CurrentFile()) docs_.UpdateStatus();
}

void TEditorTransport::EditPreferences() {
  if (window_.IsRecording || window_.IsPlaying || preferences_ == nullptr) return;
  arl::AppBusyScope busy;
  preferences_->PrepareDevices();
  const int input = preferences_->GetInputDeviceIndex();
  const int output = preferences_->GetOutputDeviceIndex();
  TPreferencesForm dialog(*preferences_, window_.Widget());
  if (dialog.exec() != QDialog::Accepted) return;
  if (!window_.IsPlaying) {
    if (!preferences_->GetAlwaysTestLevels()) {
      if (window_.IsTestingLevels) StopLevelTest();
    } else if (!window_.IsTestingLevels) {
      StartLevelTest();
    }
  }
  const int newInput = preferences_->GetInputDeviceIndex();
  const int newOutput = preferences_->GetOutputDeviceIndex();
  if (newInput != input && recSettingsForm_ != nullptr) recSettingsForm_->BuildLists(newInput);
  ChangeMixerDevices(newInput != input, newInput, newOutput != output, newOutput);
}

int TEditorTransport::OutputDevice() { return preferences_ != nullptr ? preferences_->GetOutputDeviceIndex() : -1; }
