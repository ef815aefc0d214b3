/*
 * Runs one analog rip: the CD drive plays a track while the recorder captures the current source
 * to the track's WAV, Tick follows time, meters and clipping, and the host reviews the take when
 * the track ends. view_ holds what the dialog shows; each handler updates it for the host to
 * mirror. Calibration reuses the same play-and-record path with calibrating_ set, so a clipping
 * tick lowers the record level by 5 percent instead of lighting the clip lamp. An accepted level
 * is stored per TOC at the next StopEverything.
 */
#include "AnalogRipSession.h"

#include <chrono>
#include <exception>
#include <thread>

#include "AnalogLevel.h"
#include "CalibrationStore.h"
#include "ErrorMessage.h"
#include "Mixer.h"
#include "Player.h"

namespace arl::analog {
namespace re = arl::rerezari;
using namespace std::chrono_literals;

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Without an injected clock, time comes from the steady clock in milliseconds, which wall-clock
// changes do not move.
AnalogRipSession::AnalogRipSession(RecordSource& source, CdPlayback& cd, Clock clock)
    : source_(source), cd_(cd), clock_(clock ? std::move(clock) : Clock(&SteadyMs)) {}

// Stops the drive and the recorder if the session is destroyed mid-rip or mid-play.
AnalogRipSession::~AnalogRipSession() {
  StopMediaAudition();
  if (recording_ || cdPlaying_) {
    cd_.Stop(track_.drive);
    re::AudioStopRecord();
  }
}

int64_t AnalogRipSession::NowMs() const { return clock_(); }

void AnalogRipSession::ShowSliderFromMixer() {
  const int level = source_.Level();
  // A negative level from the source leaves the slider where it is.
  if (level >= 0) view_.sliderPosition = PositionFromLevel(level);
}

// The first track of a disc defers loading the calibration and showing its prompt until Shown.
void AnalogRipSession::Begin(const TrackToRip& track) {
  track_ = track;
  if (track_.first) {
    loadPending_ = true;
    promptPending_ = true;
  }
  if (calibrationKnown_) view_.useCalibrationChecked = true;
  view_.caption = "Veltrane Analog CD Ripping (" + track_.caption + ")";
  view_.clippingLight = false;
  view_.startEnabled = view_.calibrateEnabled = true;
  view_.stopEnabled = view_.auditionEnabled = false;
  view_.stopCaption = "S&top";
  view_.useCalibrationEnabled = true;
  view_.bar = 0;
  view_.barEnabled = true;
  clipping_ = false;
  paused_ = false;
  result_ = kRipLeft;
  ShowSliderFromMixer();
}

bool AnalogRipSession::Shown() {
  visible_ = true;
  if (loadPending_) {
    LoadCalibration();
    loadPending_ = false;
  }
  if (!calibrationKnown_ && promptPending_) {
    promptPending_ = false;
    if (host_ != nullptr) host_->ShowCalibrationNotFound();
  }
  return !track_.first;
}

void AnalogRipSession::LoadCalibration() {
  calibrationKnown_ = false;
  // The stored value is a slider position, and SliderMoved also sets the mixer level from it.
  const std::optional<int> position = analog::LoadCalibration(toc_);
  if (!position) return;
  calibrationKnown_ = true;
  SliderMoved(*position);
  view_.useCalibrationChecked = true;
}

void AnalogRipSession::StoreCalibration() { analog::StoreCalibration(toc_, view_.sliderPosition); }

void AnalogRipSession::StopMediaAudition() {
  if (!media_) return;
  media_->Stop();
  media_.reset();
  view_.auditionCaption = "&Audition";
  std::this_thread::sleep_for(200ms);
}

void AnalogRipSession::SliderMoved(int position) {
  view_.sliderPosition = position;
  source_.SetLevel(LevelFromPosition(position));
}

void AnalogRipSession::SliderMovedByHand(int position) {
  SliderMoved(position);
  // A hand move makes the slider differ from the stored calibration, so "use calibration" is
  // unchecked.
  view_.useCalibrationChecked = false;
}

void AnalogRipSession::MixerLevelChanged() { ShowSliderFromMixer(); }

void AnalogRipSession::StartRipping() {
  if (recording_) return;  // already playing and recording
  StopMediaAudition();
  view_.auditionCaption = "&Audition";
  view_.clippingLight = false;
  view_.useCalibrationEnabled = false;
  view_.bar = 0;
  pausedTotalMs_ = 0;
  view_.stopCaption = "S&top";
  calibrating_ = clipping_ = reviewed_ = continue_ = false;
  view_.calibrateEnabled = false;
  result_ = kRipRecording;
  view_.stopEnabled = true;
  StartPlayAndRecord(false, false);
}

void AnalogRipSession::StartPlayAndRecord(bool calibration, bool newCalibration) {
  view_.timerRunning = true;
  view_.calibrationLabel = "Calibrating...";
  cdPlaying_ = true;
  sounding_ = false;
  paused_ = false;
  cd_.Play(track_.drive, track_.position);
  // Provisional start; Tick moves it to the moment the drive actually sounds.
  playStartMs_ = NowMs();
  if (newCalibration) {
    // A new calibration starts from a 99 percent input level, which clipping ticks then lower.
    re::VTSetCurrentInputLevel(kCalibrationStartPercent);
    ShowSliderFromMixer();
  }
  recording_ = true;
  view_.startEnabled = view_.auditionEnabled = false;
  // Records 44.1 kHz, 16-bit stereo from the current source; the last argument marks a calibration
  // pass.
  const int code = re::AudioStartRecord(track_.path.c_str(), 44100, 16, 2, source_.Current(), calibration ? 1 : 0);
  if (code == 0) {
    if (!calibration) result_ = kRipRecording;
    view_.bar = 0;
    return;
  }
  // If the start failed after an exit cancelled it, only the timer stops and no message is shown.
  if (result_ == kRipCancelled) {
    view_.timerRunning = false;
    return;
  }
  // The start failed: the drive and recorder stop, the buttons are restored and the message for
  // the code is shown.
  StopEverything();
  recording_ = false;
  view_.startEnabled = view_.calibrateEnabled = true;
  view_.stopEnabled = view_.auditionEnabled = false;
  result_ = kRipLeft;
  ShowErrorMessage(RecordStartMessage(code));
}

void AnalogRipSession::StopEverything() {
  view_.timerRunning = false;
  view_.bar = 0;
  if (cdPlaying_ || recording_) cd_.Stop(track_.drive);
  cdPlaying_ = recording_ = sounding_ = paused_ = false;
  re::AudioStopRecord();
  // A level accepted during calibration is stored only here, once the recorder has stopped.
  if (storePending_) {
    StoreCalibration();
    storePending_ = false;
  }
  std::this_thread::sleep_for(100ms);
  view_.ledLeft = view_.ledRight = 0;
  view_.startEnabled = true;
  view_.calibrationRestartEnabled = true;
  view_.calibrationStopEnabled = false;
  view_.calibrationLabel = "Calibration Stop";
}

void AnalogRipSession::Tick() {
  if (!view_.timerRunning) return;
  view_.exitEnabled = true;
  const int64_t now = NowMs();
  // The track may be read before it sounds: its time runs from the moment the sound begins.
  if (cdPlaying_ && !sounding_ && cd_.Sounding()) {
    sounding_ = true;
    playStartMs_ = now;
  }
  // For example, 180 seconds, a start at 10000 ms and 5000 ms paused: the track ends once now
  // reaches 196000.
  if (now - pausedTotalMs_ >= playStartMs_ + (int64_t{track_.seconds} + 1) * 1000) {
    StopEverything();
    view_.calibrationLabel = "Calibration Stop";
    view_.barEnabled = false;
    result_ = kRipKept;
    view_.auditionEnabled = false;
    EndOfTrack();
    return;
  }
  // location records the step reached, and error 236 reports it if TickBody throws.
  int location = 2;
  try {
    TickBody(location);
  } catch (const std::exception&) {
    StopEverything();
    ShowErrorMessage(236, {std::to_string(location)});
    result_ = kRipLeft;
  }
}

void AnalogRipSession::TickBody(int& location) {
  location = 2;
  if (recording_) {
    view_.barEnabled = true;
    // Whole seconds go to ProgressPercent, so the bar moves once a second.
    view_.bar = ProgressPercent(NowMs() / 1000, pausedTotalMs_ / 1000, playStartMs_ / 1000, track_.seconds);
  }
  location = 3;
  int left = 0, right = 0;
  re::AudioGetRecordLevel(&left, &right);
  LimitMeters(left, right);
  location = 4;
  if (Clipping(left, right)) {
    if (calibrating_) {
      location = 5;
      // Slider position 0 is level 255, lowered to 255 - 12 = 243, so the slider shows position
      // 12.
      const int lowered = LoweredLevel(LevelFromPosition(view_.sliderPosition));
      source_.SetLevel(lowered);
      // The slider follows the mixer (its notification may come later: show the level now).
      view_.sliderPosition = PositionFromLevel(lowered);
    } else {
      view_.clippingLight = true;
      clipping_ = true;
    }
  }
  location = 6;
  view_.ledLeft = left;
  location = 7;
  view_.ledRight = right;
}

// A calibration pass simply ends, a clean take closes the dialog, and a clipped take is reviewed
// by the host.
void AnalogRipSession::EndOfTrack() {
  if (calibrating_) {
    calibrating_ = false;
    return;
  }
  if (!clipping_) {
    continue_ = true;
    reviewed_ = true;
    if (host_ != nullptr) host_->CloseDialog();
    return;
  }
  if (track_.kind == RipKind::ToEditor) {
    continue_ = true;
    // Without a host, a clipped take is kept.
    const Review answer = host_ != nullptr ? host_->ReviewClipping() : Review::Keep;
    ReviewClosed();
    if (answer == Review::Discard) {
      result_ = kRipLeft;
      continue_ = false;
    } else if (answer == Review::Closed) {
      result_ = kRipLeft;
      if (host_ != nullptr) host_->CloseDialog();
      return;
    }
  } else {
    const Review answer = host_ != nullptr ? host_->ReviewAudition(track_.path) : Review::Keep;
    ReviewClosed();
    if (answer == Review::Keep) {
      continue_ = true;
    } else if (answer == Review::Discard) {
      result_ = kRipLeft;
      continue_ = false;
    } else if (answer == Review::EditRippedInfo) {
      continue_ = false;
      result_ = kRipLeft;
      if (host_ != nullptr) {
        host_->CloseDialog();
        const std::size_t slash = track_.path.find_last_of('/');
        // The second argument is the file name after the last slash, or the whole path when there
        // is no slash.
        host_->EditRippedFile(track_.path, slash == std::string::npos ? track_.path : track_.path.substr(slash + 1));
      }
      return;
    }
  }
  // Reached for a kept or discarded take; the dialog closes only when the take is kept.
  if (continue_ && reviewed_ && host_ != nullptr) host_->CloseDialog();
}

void AnalogRipSession::ReviewClosed() {
  StopMediaAudition();
  view_.calibrateEnabled = view_.auditionEnabled = true;
  view_.stopEnabled = false;
  view_.clippingLight = false;
  reviewed_ = true;
}

void AnalogRipSession::StopOrContinue() {
  if (!recording_) return;
  if (!paused_) {
    // The drive pauses first so that nothing it plays is lost while the recorder stands.
    view_.stopCaption = "&Continue";
    // The pause start is recorded so that Continue can add the pause to pausedTotalMs_.
    cd_.Pause(track_.drive);
    re::AudioPauseRecord(1);
    view_.timerRunning = false;
    pauseStartMs_ = NowMs();
    view_.auditionEnabled = true;
    paused_ = true;
  } else {
    StopMediaAudition();
    re::AudioPauseRecord(0);
    view_.auditionEnabled = false;
    view_.stopCaption = "S&top";
    view_.timerRunning = true;
    cd_.Resume(track_.drive);
    // The accumulated pause moves both the end of the track and the progress later.
    pausedTotalMs_ += NowMs() - pauseStartMs_;
    paused_ = false;
  }
}

void AnalogRipSession::Audition() {
  if (media_) {
    StopMediaAudition();
    return;
  }
  auto player = std::make_unique<engine::Player>();
  // A player that fails to start is dropped, and the caption stays "&Audition".
  if (player->Start(track_.path, 0, 0, std::string(), nullptr) != 0) return;
  media_ = std::move(player);
  view_.auditionCaption = "&Audition Stop";
}

void AnalogRipSession::Exit() {
  // Exit counts as a cancel only while recording; otherwise the track is left.
  result_ = recording_ ? kRipCancelled : kRipLeft;
  StopEverything();
  view_.calibrateEnabled = true;
  StopMediaAudition();
  if (host_ != nullptr) host_->CloseDialog();
}

int AnalogRipSession::Closing() {
  StopMediaAudition();
  view_.timerRunning = false;
  if (cdPlaying_) {
    cd_.Stop(track_.drive);
    cdPlaying_ = false;
  }
  // A kept take keeps its result; an unfinished recording becomes a cancel.
  if (result_ != kRipKept) {
    if (recording_) {
      result_ = kRipCancelled;
      StopEverything();
    } else if (result_ != kRipCancelled) {
      result_ = kRipLeft;
    }
  }
  visible_ = false;
  return result_;
}

void AnalogRipSession::Calibrate() {
  StopMediaAudition();
  view_.auditionEnabled = false;
  calibrating_ = true;
  view_.calibrationStopEnabled = true;
  view_.calibrationRestartEnabled = false;
  if (host_ != nullptr) host_->ShowCalibrateForm();
}

void AnalogRipSession::CalibrateFormShown() {
  // No need-to-calibrate prompt is shown while a calibration is running.
  needPromptAllowed_ = false;
  StartPlayAndRecord(true, true);
}

void AnalogRipSession::CalibrationStop() { StopEverything(); }

void AnalogRipSession::RestartCalibration() {
  StopEverything();
  view_.calibrationStopEnabled = true;
  view_.calibrationRestartEnabled = false;
  view_.clippingLight = false;
  calibrating_ = true;
  StartPlayAndRecord(true, false);
}

void AnalogRipSession::AcceptCalibration() {
  StopEverything();
  calibrationKnown_ = true;
  result_ = kRipLeft;
  view_.useCalibrationEnabled = view_.useCalibrationChecked = true;
  view_.calibrateEnabled = true;
  storePending_ = true;
  if (host_ != nullptr) host_->CloseCalibrateForm();
}

void AnalogRipSession::CalibrateFormClosing() {
  StopEverything();
  calibrating_ = false;
  result_ = kRipLeft;
  view_.calibrateEnabled = true;
}

void AnalogRipSession::DontCalibrate(bool fromNotFound) {
  if (fromNotFound) {
    view_.useCalibrationChecked = false;
  } else {
    std::this_thread::sleep_for(50ms);
  }
  re::VTSetCurrentInputLevel(kCalibrationStartPercent);
  ShowSliderFromMixer();
}

void AnalogRipSession::UseCalibrationClicked(bool checked) {
  view_.useCalibrationChecked = checked;
  // The prompt appears at most once per click. Without a known calibration, the box cannot stay
  // checked.
  if (visible_ && !calibrationKnown_ && needPromptAllowed_) {
    if (host_ != nullptr) host_->ShowNeedToCalibrate();
    needPromptAllowed_ = false;
  }
  if (!calibrationKnown_) view_.useCalibrationChecked = false;
  needPromptAllowed_ = true;
}

}  // namespace arl::analog
