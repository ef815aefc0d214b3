// The analog rip of one track and the volume calibration, without widgets: the state shared by
// the analog-ripping dialogs, what each button does, the 500 ms tick and the end-of-track
// decision. The dialogs show View() after every call and implement AnalogRipHost for what only
// they can do (the review dialogs, the calibration boxes, closing, the editor hand-over).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "RecordSource.h"

namespace arl::engine {
class Player;
}

namespace arl::analog {

// Rip results shared with digital ripping.
inline constexpr int kRipKept = 0;
inline constexpr int kRipCancelled = 5;
inline constexpr int kRipLeft = 10;
inline constexpr int kRipRecording = 12;

// The drive's sound: play, stop, pause and resume a track; Sounding() turns true once the sound
// has begun (the play call may first read the track).
class CdPlayback {
 public:
  virtual ~CdPlayback() = default;
  virtual int Play(int drive, int position) = 0;  // locks the tray and plays
  virtual void Stop(int drive) = 0;               // stops and unlocks the tray
  virtual void Pause(int drive) = 0;
  virtual void Resume(int drive) = 0;
  virtual bool Sounding() = 0;
};

enum class RipKind { ToEditor, ToBurnList };

// Answers of the review dialogs.
enum class Review { Keep, Discard, Closed, EditRippedInfo };

class AnalogRipHost {
 public:
  virtual ~AnalogRipHost() = default;
  // TclippingDetectedForm (rip to the editor): Keep ("&Edit"), Discard or Closed.
  virtual Review ReviewClipping() = 0;
  // TAuditionForm (rip to the burn list): Keep ("Add in Burn List"), Discard or EditRippedInfo.
  virtual Review ReviewAudition(const std::string& path) = 0;
  // Hides the Rip window, shows the editor and opens `path` named `documentName`.
  virtual void EditRippedFile(const std::string& path, const std::string& documentName) = 0;
  virtual void ShowCalibrationNotFound() = 0;  // queued: shown after the dialog appears
  virtual void ShowNeedToCalibrate() = 0;
  virtual void ShowCalibrateForm() = 0;   // modal; the form calls CalibrateFormShown()
  virtual void CloseCalibrateForm() = 0;
  virtual void CloseDialog() = 0;         // the progress dialog closes (CloseRequested follows)
};

struct TrackToRip {
  int drive = 0;
  int position = 0;      // the engine's table-of-contents position
  int row = 0;
  bool first = true;     // the first track of the run
  std::string caption;   // the row caption
  int seconds = 0;       // length in whole seconds
  std::string path;      // output (".wav" added when it has no extension)
  RipKind kind = RipKind::ToEditor;
};

// Everything the progress and calibration dialogs show.
struct AnalogView {
  std::string caption = "Veltrane Analog Ripping";
  bool clippingLight = false;
  bool startEnabled = true, calibrateEnabled = true, stopEnabled = false, auditionEnabled = false;
  bool exitEnabled = true;
  std::string stopCaption = "S&top";
  std::string auditionCaption = "&Audition";
  bool useCalibrationEnabled = true, useCalibrationChecked = false;
  int bar = 0;
  bool barEnabled = true;
  int ledLeft = 0, ledRight = 0;  // percent
  int sliderPosition = 0;
  bool timerRunning = false;
  std::string calibrationLabel = "Calibrating...";
  bool calibrationStopEnabled = true, calibrationRestartEnabled = false;
};

class AnalogRipSession {
 public:
  using Clock = std::function<int64_t()>;  // milliseconds of a steady clock

  AnalogRipSession(RecordSource& source, CdPlayback& cd, Clock clock = {});
  ~AnalogRipSession();
  AnalogRipSession(const AnalogRipSession&) = delete;
  AnalogRipSession& operator=(const AnalogRipSession&) = delete;

  void SetHost(AnalogRipHost* host) { host_ = host; }
  void SetToc(const std::string& toc) { toc_ = toc; }

  // Prepares the dialog for a track (the caller then shows it and calls Shown()).
  void Begin(const TrackToRip& track);
  // The dialog became visible: loads the calibration for the first track of a run and queues
  // the calibration prompt; true when "&Start Ripping" is to be pressed at once.
  bool Shown();
  // Closing the dialog in any way; returns the rip result.
  int Closing();

  // Buttons and controls.
  void StartRipping();
  void StopOrContinue();
  void Audition();
  void Exit();
  void Calibrate();
  void SliderMoved(int position);            // sets the mixer level
  void SliderMovedByHand(int position);      // also unchecks "Use Volume from Calibration"
  void UseCalibrationClicked(bool checked);
  void MixerLevelChanged();                  // the slider follows the mixer
  // Calibration dialog.
  void CalibrateFormShown();
  void CalibrationStop();
  void RestartCalibration();
  void AcceptCalibration();
  void CalibrateFormClosing();
  // The calibration boxes: "Calibrate &Now" / "&Don't Calibrate".
  void CalibrateNow() { Calibrate(); }
  void DontCalibrate(bool fromNotFound);

  // RippingTimer.
  void Tick();

  const AnalogView& View() const { return view_; }
  int Result() const { return result_; }
  bool Recording() const { return recording_; }
  bool Calibrating() const { return calibrating_; }
  bool CalibrationKnown() const { return calibrationKnown_; }
  bool Continue() const { return continue_; }
  bool ClippingDetected() const { return clipping_; }
  const TrackToRip& Track() const { return track_; }
  int64_t PausedTotalMs() const { return pausedTotalMs_; }

 private:
  int64_t NowMs() const;
  void StartPlayAndRecord(bool calibration, bool newCalibration);
  void StopEverything();
  void EndOfTrack();
  void ReviewClosed();
  void LoadCalibration();
  void StoreCalibration();
  void StopMediaAudition();
  void ShowSliderFromMixer();
  void TickBody(int& location);

  RecordSource& source_;
  CdPlayback& cd_;
  Clock clock_;
  AnalogRipHost* host_ = nullptr;
  std::string toc_;
  TrackToRip track_;
  AnalogView view_;
  std::unique_ptr<engine::Player> media_;

  int result_ = kRipLeft;
  int64_t playStartMs_ = 0, pauseStartMs_ = 0, pausedTotalMs_ = 0;
  bool recording_ = false, cdPlaying_ = false, sounding_ = false, paused_ = false;
  bool clipping_ = false, calibrating_ = false, calibrationKnown_ = false;
  bool storePending_ = false, loadPending_ = false, promptPending_ = false, needPromptAllowed_ = true;
  bool visible_ = false, reviewed_ = false, continue_ = false;
};

}  // namespace arl::analog
