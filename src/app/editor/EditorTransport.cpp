// Playback of the current file, the metering tick and the transport's posted messages.
#include "EditorTransport.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

#include "AppBusy.h"
#include "CodeTables.h"
#include "EditorDocuments.h"
#include "EditorView.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "PostedMessages.h"
#include "QtMessagePoster.h"
#include "RecSettingsForm.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32VerticalLEDs.h"

using arl::TARL32WaveDisplay;
namespace eng = arl::engine;
using arl::editor::Q;

// This object is parented to the window's widget, and both timers are parented to this object, so
// Qt deletes them together.
TEditorTransport::TEditorTransport(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view)
    : QObject(window.Widget()), window_(window), docs_(documents), view_(view) {
  playRecTimer_ = new QTimer(this);
  playRecTimer_->setObjectName(QStringLiteral("PlayRecTimer"));
  // The 50 ms tick drives MeteringTick only while the timer is started: during playback, recording
  // or the level test.
  playRecTimer_->setInterval(50);
  connect(playRecTimer_, &QTimer::timeout, this, &TEditorTransport::MeteringTick);
  clippingTimer_ = new QTimer(this);
  clippingTimer_->setObjectName(QStringLiteral("ClippingTimer"));
  // The clip lights stay on 3 s after the last clip. Each new clip restarts this timer, and its
  // timeout stops it, so it fires once.
  clippingTimer_->setInterval(3000);
  connect(clippingTimer_, &QTimer::timeout, this, [this] {
    clippingTimer_->stop();
    ClipLightsOff();
  });
}

// Each engine activity the flags mark as running is stopped, then all three flags are cleared.
TEditorTransport::~TEditorTransport() {
  StopMixer();
  if (window_.IsPlaying) arl::engine::AudioStop();
  if (window_.IsRecording) arl::engine::AudioStopRecord();
  if (window_.IsTestingLevels) arl::engine::AudioStopRecordLevelTest();
  window_.IsPlaying = window_.IsRecording = window_.IsTestingLevels = false;
}

// Returns true for the four messages handled here; any other event is left to the caller.
bool TEditorTransport::HandleEvent(QEvent* event) {
  if (event->type() == arl::MessageEventType(arl::kMsgPlaybackVolumeChanged)) {
    ReadPlaybackBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgRecordVolumeChanged)) {
    ReadRecordBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgRecordSourceChanged)) {
    // The new source index arrives in lParam. An index outside recordSourceNames_ leaves the
    // source and label unchanged, but the record bars are still reread.
    const auto index = static_cast<int>(static_cast<arl::TArlMessage*>(event)->lParam());
    if (index >= 0 && index < static_cast<int>(recordSourceNames_.size())) {
      window_.RecordSourceIndex = index;
      static_cast<QLabel*>(window_.Control("RecordingSourceLabel"))
          ->setText(Q(recordSourceNames_[static_cast<std::size_t>(index)]));
    }
    ReadRecordBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgPlaybackEnded)) {
    // When playback runs off the end without a user Stop and with no selection, the caret is left
    // on the last sample. TotalSamples() > 0 keeps TotalSamples() - 1 from wrapping.
    if (window_.IsPlaying && !window_.StoppedByUser && docs_.CurrentFile() != nullptr) {
      TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
      if (d->SelectionStartPos() == d->SelectionEndPos() && d->TotalSamples() > 0)
        d->SetCaretPositionBySamples(d->TotalSamples() - 1);
    }
    StopPlayback();
    return true;
  }
  return false;
}

// ---- transport --------------------------------------------------------------------------------

void TEditorTransport::Play(bool fromStart) {
  // Nothing plays without a file, during recording, or for an empty file.
  if (docs_.CurrentFile() == nullptr || window_.IsRecording || docs_.CurrentFile()->Display->TotalSamples() == 0) return;
  TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  auto* pause = static_cast<TARL32RectBtnEx*>(window_.Control("PauseButton"));
  QWidget* button = window_.Control(fromStart ? "PlayFromStartButton" : "PlayButton");
  // The pause button takes the place of whichever play button was used.
  pause->setGeometry(button->geometry());
  pause->show();
  pause->raise();
  if (fromStart) {
    StartPlayback(0, 0);
    return;
  }
  const uint32_t a = d->SelectionStartPos(), b = d->SelectionEndPos();
  if (a != b) {
    // A selection plays from its lower to its higher end, whichever way it was dragged.
    StartPlayback(std::min(a, b), std::max(a, b));
    return;
  }
  const uint32_t caret = d->CaretPositionBySamples();
  // A caret on the last sample or beyond starts again at 0. For example, total 1000 and caret 999
  // gives 0.
  StartPlayback(caret + 1 >= d->TotalSamples() ? 0 : caret, 0);
}

void TEditorTransport::StartPlayback(uint32_t first, uint32_t last) {
  if (docs_.CurrentFile() == nullptr || window_.IsRecording) return;
  if (window_.IsTestingLevels) StopLevelTest();
  // Starting while already playing only resumes from pause; it never restarts the wave.
  if (window_.IsPlaying) {
    if (window_.IsPaused) {
      eng::AudioResume();
      window_.IsPaused = false;
      playRecTimer_->start();
    }
    return;
  }
  arl::SetAppBusy(true);
  view_.CloseEdits();
  // The workspace copy plays when EnsureEditable(false) succeeds; otherwise the file on disk
  // plays.
  const std::string file = docs_.EnsureEditable(false) ? docs_.CurrentFile()->WorkspaceFile : docs_.CurrentFile()->Path;
  playStartCaret_ = docs_.CurrentFile()->Display->CaretPositionBySamples();
  const int code = eng::AudioPlayWave(file.c_str(), first, 1, 0, 0, last);
  // On failure the pause button is taken back and the busy flag cleared, undoing what Play and
  // this method set.
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    auto* pause = static_cast<TARL32RectBtnEx*>(window_.Control("PauseButton"));
    pause->hide();
    pause->SetDown(false);
    arl::SetAppBusy(false);
    return;
  }
  window_.IsPlaying = true;
  playRecTimer_->start();
  window_.StoppedByUser = false;
  window_.SetControlState(4);
}

void TEditorTransport::Stop() {
  if (docs_.CurrentFile() == nullptr) return;
  if (window_.IsPlaying) {
    // StoppedByUser marks a deliberate stop, which HandleEvent's playback-ended branch checks
    // before moving the caret.
    window_.StoppedByUser = true;
    StopPlayback();
  } else if (window_.IsRecording) {
    StopRecording();
    arl::SetAppBusy(false);
  }
}

void TEditorTransport::StopPlayback() {
  if (!window_.IsPlaying) return;
  playRecTimer_->stop();
  // The engine lets go of the playback even when it reports an error (the output failed, for
  // instance because the sound server went away): the error is shown once and the window goes
  // back to the stopped state, without starting the level test on the failed server.
  const int code = eng::AudioStop();
  if (code != 0) arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
  auto* pause = static_cast<TARL32RectBtnEx*>(window_.Control("PauseButton"));
  pause->hide();
  pause->SetDown(false);
  window_.IsPlaying = false;
  window_.IsPaused = false;
  clippingTimer_->stop();
  ResetLevels();
  if (docs_.CurrentFile() != nullptr) {
    TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
    // After playing a selection, the caret goes to the selection's higher end.
    if (d->SelectionStartPos() != d->SelectionEndPos())
      d->SetCaretPositionBySamples(std::max(d->SelectionStartPos(), d->SelectionEndPos()));
    view_.ShowPosition(d->CaretPositionBySamples(), 1);
    view_.SyncOverviewFrame();
    view_.SyncScale();
  }
  window_.SetControlState(5);
  // The level test restarts only after a stop without error, and only when it is set to always
  // run.
  if (code == 0 && AlwaysTestLevels()) StartLevelTest();
  arl::SetAppBusy(false);
}

void TEditorTransport::Pause() {
  if (!window_.IsPlaying) return;
  auto* pause = static_cast<TARL32RectBtnEx*>(window_.Control("PauseButton"));
  // Pause toggles. The metering timer stops and starts with the audio, so caret and meters freeze
  // while paused.
  if (window_.IsPaused) {
    eng::AudioResume();
    playRecTimer_->start();
    pause->SetDown(false);
    window_.IsPaused = false;
  } else {
    eng::AudioPause();
    playRecTimer_->stop();
    pause->SetDown(true);
    window_.IsPaused = true;
  }
}

void TEditorTransport::Forward() {
  if (docs_.CurrentFile() == nullptr || !window_.IsPlaying) return;
  const uint32_t total = docs_.CurrentFile()->Display->TotalSamples();
  // The jump is 5% of the file, computed in 64 bits so total * 5 cannot overflow. For example,
  // total 2,000,000 and position 1,950,000 gives 2,050,000; that is past the end, so playback
  // stops instead.
  const uint64_t next = static_cast<uint64_t>(eng::AudioGetPosition(1)) + static_cast<uint64_t>(total) * 5 / 100;
  if (next < total) eng::AudioMoveTo(static_cast<uint32_t>(next), 1);
  else StopPlayback();
}

void TEditorTransport::Rewind() {
  if (docs_.CurrentFile() == nullptr || !window_.IsPlaying) return;
  const uint32_t total = docs_.CurrentFile()->Display->TotalSamples();
  const uint32_t step = static_cast<uint32_t>(static_cast<uint64_t>(total) * 5 / 100);
  const uint32_t pos = eng::AudioGetPosition(1);
  // Rewind clamps at 0 rather than letting the unsigned subtraction wrap. Unlike Forward, it moves
  // the caret at once.
  const uint32_t next = pos > step ? pos - step : 0;
  eng::AudioMoveTo(next, 1);
  docs_.CurrentFile()->Display->SetCaretPositionBySamples(next);
  view_.ShowPosition(next, 1);
}

void TEditorTransport::GoToStart() {
  if (docs_.CurrentFile() == nullptr) return;
  TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  const uint32_t target = std::min(d->SelectionStartPos(), d->SelectionEndPos());
  if (window_.IsPlaying) eng::AudioMoveTo(target, 1);
  d->SetCaretPositionBySamples(target);
  view_.ShowPosition(target, 1);
  view_.SyncOverviewFrame();
}

void TEditorTransport::GoToEnd() {
  if (docs_.CurrentFile() == nullptr) return;
  TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  const uint32_t a = d->SelectionStartPos(), b = d->SelectionEndPos();
  const uint32_t last = d->TotalSamples() > 0 ? d->TotalSamples() - 1 : 0;
  // The target is the higher selection end, or the last sample when nothing is selected. During
  // playback, a target at or past the last sample stops playback instead of seeking.
  const uint32_t target = a != b ? std::max(a, b) : last;
  if (window_.IsPlaying) {
    if (target >= last) StopPlayback();
    else eng::AudioMoveTo(target, 1);
  }
  d->SetCaretPositionBySamples(target);
  view_.ShowPosition(target, 1);
  view_.SyncOverviewFrame();
}

void TEditorTransport::ResetLevels() {
  // Both meters drop to zero and both clip lights take the window's off colour.
  for (const char* name : {"LedRowLeft", "LedRowRight"})
    static_cast<TARL32VerticalLEDs*>(window_.Control(name))->SetProgress(0.0f);
  for (const char* name : {"LeftChannelClipping", "RightChannelClipping"}) {
    QWidget* light = window_.Control(name);
    QPalette pal = light->palette();
    pal.setColor(QPalette::Window, window_.ClipOffColor);
    light->setPalette(pal);
  }
}

void TEditorTransport::MeteringTick() {
  int left = 0, right = 0;
  bool read = false;
  if (window_.IsPlaying && docs_.CurrentFile() != nullptr) {
    const uint32_t pos = eng::AudioGetPosition(1);
    // The caret follows the play position, clamped to the total so it cannot pass the end.
    docs_.CurrentFile()->Display->SetCaretPositionBySamples(std::min(pos, docs_.CurrentFile()->Display->TotalSamples()));
    view_.SyncScale();
    view_.ShowPosition(pos, 1);
    view_.SyncOverviewFrame();
    read = eng::AudioGetPlaybackLevel(&left, &right) == 0;
  } else if (window_.IsRecording) {
    view_.ShowPosition(eng::AudioGetRecordPosition(1), 1);
    read = eng::AudioGetRecordLevel(&left, &right) == 0;
    // Every 5th tick, 250 ms at 50 ms per tick, the recording label's background toggles, so it
    // blinks.
    if (++blinkCounter_ >= 5) {
      blinkCounter_ = 0;
      auto* label = static_cast<QLabel*>(window_.Control("RecordingLabel"));
      label->setAutoFillBackground(!label->autoFillBackground());
      label->setText(QStringLiteral(" Recording "));
    }
  } else if (window_.IsTestingLevels) {
    read = eng::AudioGetRecordLevel(&left, &right) == 0;
  }
  // Meters change only when a level was read successfully; otherwise they keep their last values.
  if (!read) return;
  auto* l = static_cast<TARL32VerticalLEDs*>(window_.Control("LedRowLeft"));
  auto* r = static_cast<TARL32VerticalLEDs*>(window_.Control("LedRowRight"));
  // Dividing by 100 maps a level of 100 to a full bar (1.0) and 50 to half.
  l->SetProgress(static_cast<float>(left) / 100.0f);
  r->SetProgress(static_cast<float>(right) / 100.0f);
  // Above 95 on either side, the light of each channel whose bar exceeds 95% turns on. The
  // clipping timer restarts, so the lights go off 3 s after the last clip.
  if (left > 95 || right > 95) {
    const std::pair<const char*, TARL32VerticalLEDs*> lights[] = {{"LeftChannelClipping", l}, {"RightChannelClipping", r}};
    for (const auto& [name, leds] : lights) {
      if (leds->Progress() * 100.0f > 95.0f) {
        QWidget* light = window_.Control(name);
        QPalette pal = light->palette();
        pal.setColor(QPalette::Window, window_.ClipOnColor);
        light->setPalette(pal);
      }
    }
    clippingTimer_->stop();
    clippingTimer_->start();
  }
}
