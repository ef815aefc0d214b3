// The editor's transport: play, pause, stop, forward, rewind, go to start/end, recording into a
// new file or into the open file at the caret, the 50 ms metering tick, the clipping lights, the
// input level test, the mixer (devices, recording source, volume and balance bars) and the
// recording-format and preferences dialogs that steer them.
// May call: the window (IEditorWindow), TEditorDocuments (current file, New, workspace, peaks)
// and TEditorView (read-outs, scale, overview frame, typed entries). Not the editing part.
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RecSettingsLogic.h"

class QEvent;
class QTimer;
class QWidget;
class IEditorWindow;
class TEditorDocuments;
class TEditorView;
class TRecSettingsForm;
namespace arl {
class PreferencesLogic;
}

class TEditorTransport : public QObject {
  Q_OBJECT
 public:
  TEditorTransport(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view);
  ~TEditorTransport() override;

  // ---- playback ----
  void Play(bool fromStart);
  void StartPlayback(uint32_t first, uint32_t last);
  void Stop();
  void StopPlayback();
  void Pause();
  void Forward();
  void Rewind();
  void GoToStart();
  void GoToEnd();
  void MeteringTick();

  // ---- recording ----
  void Record();
  void StopRecording();
  // The recording format chosen in "Choose Format" (the defaults before that dialog exists).
  arl::RecordingFormat RecordingFormatChoice() const;
  // Shows "Choose Format"; true with the chosen format when it closed with OK.
  bool ChooseRecordingFormat(arl::RecordingFormat& format);
  // The format button: a new file that has no samples yet takes the chosen format.
  void RecordingFormatButton();

  // ---- the input level test ----
  void StartLevelTest();
  void StopLevelTest();
  bool AlwaysTestLevels() const;

  // ---- mixer ----
  // Mixer start-up with the preferred devices (-1: the server's defaults): 0, 194 without
  // output devices, or the mixer code shown. StopMixer releases it (also on destruction).
  int StartMixer(int inputDevice, int outputDevice);
  // The same with the devices chosen in the preferences, when there are preferences.
  int StartMixerWithPreferences();
  void StopMixer();
  bool MixerStarted() const { return mixerStarted_; }
  void NextRecordSource();
  void ReadPlaybackBars();
  void ReadRecordBars();
  // A volume or balance bar moved: the mixer follows.
  void WriteVolume(bool recording);
  void WriteBalance(bool recording);
  const std::vector<std::string>& RecordSourceNames() const { return recordSourceNames_; }
  // The keyboard stays with the waveform: every bar change and every entry into a bar hands the
  // focus back to the current display (while the window is visible and active).
  void WatchBar(QWidget* bar);
  void FocusDisplay();

  // ---- preferences and messages ----
  // The preferences of this run (not owned); without them the stored settings are read directly.
  void SetPreferences(arl::PreferencesLogic* preferences) { preferences_ = preferences; }
  // The output device chosen in Preferences (-1: the server's default).
  int OutputDevice();
  // "Preferences...": the dialog, then the level test and the devices follow what was chosen.
  void EditPreferences();
  // Playback ended ($0465) and the mixer's messages ($07E9/$07EA/$07EB); false for others.
  bool HandleEvent(QEvent* event);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ResetLevels();
  void ClipLightsOff();
  void ChangeMixerDevices(bool inputChanged, int input, bool outputChanged, int output);

  IEditorWindow& window_;
  TEditorDocuments& docs_;
  TEditorView& view_;
  QTimer* playRecTimer_ = nullptr;
  QTimer* clippingTimer_ = nullptr;
  int blinkCounter_ = 0;
  uint32_t playStartCaret_ = 0;
  std::vector<std::string> recordSourceNames_;
  bool mixerStarted_ = false;
  bool settingBars_ = false;
  bool recordInsert_ = false;    // recording into the open file
  std::string recordFile_;       // its temporary recording file
  uint32_t recordPosition_ = 0;  // the insertion position
  arl::PreferencesLogic* preferences_ = nullptr;
  std::unique_ptr<arl::RecSettingsLogic> recSettings_;  // "Choose Format", made at its first use
  std::unique_ptr<TRecSettingsForm> recSettingsForm_;
};
