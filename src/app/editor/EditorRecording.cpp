// Recording into a new file or into the open file at the caret.
#include "EditorTransport.h"

#include <QLabel>
#include <QTimer>

#include <filesystem>
#include <system_error>

#include "AppBusy.h"
#include "CodeTables.h"
#include "EditorDocuments.h"
#include "EditorLogic.h"
#include "EditorView.h"
#include "EditorWindow.h"
#include "EngineEditRun.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "ResultCodes.h"
#include "WaveFile.h"
#include "display/Overview.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"

using arl::TARL32WaveDisplay;
namespace eng = arl::engine;

// ---- recording --------------------------------------------------------------------------------

void TEditorTransport::Record() {
  // The button toggles recording: it is only released while playing, and it stops a running
  // recording. With no file open, one is created first through FileNew.
  auto* button = static_cast<TARL32RectBtnEx*>(window_.Control("StartStopRecordingButton"));
  if (window_.IsPlaying) {
    button->SetDown(false);
    return;
  }
  if (window_.IsRecording) {
    StopRecording();
    arl::SetAppBusy(false);
    return;
  }
  if (docs_.CurrentFile() == nullptr && docs_.FileNew() != arl::kOk) {
    button->SetDown(false);
    return;
  }
  // `fail` restores the busy state only when this call set it. It also deletes any temp clip and
  // leaves insert mode.
  const bool wasBusy = arl::AppBusy();
  arl::SetAppBusy(true);
  auto fail = [this, button, wasBusy] {
    button->SetDown(false);
    recordInsert_ = false;
    if (!recordFile_.empty()) arl::editor::RemoveFile(recordFile_);
    recordFile_.clear();
    if (!wasBusy) arl::SetAppBusy(false);
  };
  recordInsert_ = false;
  // A file with content gets a question. Yes records into a temp clip to be inserted at the caret,
  // which needs an editable file. No starts a new file. Cancel aborts.
  if (docs_.CurrentFile()->Info.durationMs > 0 || docs_.CurrentFile()->Display->TotalSamples() > 0) {
    const arl::PromptAnswer answer =
        arl::AskMessage(433, {}, arl::PromptIcon::Information, arl::PromptButtons::YesNoCancel);
    if (answer == arl::PromptAnswer::Cancel) return fail();
    if (answer == arl::PromptAnswer::Yes) {
      if (!docs_.EnsureEditable(true)) return fail();
      recordInsert_ = true;
      recordFile_ = docs_.NewTempFile();
      recordPosition_ = docs_.CurrentFile()->Display->CaretPositionBySamples();
    } else if (docs_.FileNew() != arl::kOk) {
      return fail();
    }
  }
  view_.CloseEdits();
  if (window_.IsTestingLevels) StopLevelTest();
  // In insert mode the engine writes the temp clip. Otherwise it writes straight into the
  // workspace of the empty or new file. The format is taken from the record's Info.
  const std::string file = recordInsert_ ? recordFile_ : docs_.CurrentFile()->WorkspaceFile;
  const int code = eng::AudioStartRecord(file.c_str(), docs_.CurrentFile()->Info.sampleRate, docs_.CurrentFile()->Info.bitsPerSample,
                                         docs_.CurrentFile()->Info.channels, window_.RecordSourceIndex);
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return fail();
  }
  // Recording state is set only after the engine has started.
  window_.IsRecording = true;
  blinkCounter_ = 0;
  playRecTimer_->start();
  window_.Control("RecordingLabel")->show();
  docs_.CurrentFile()->Display->SetNoSamplePresentText(QStringLiteral("Recording..."));
  docs_.CurrentFile()->Overview->SetNoSamplePresentText(QStringLiteral("Recording..."));
  button->SetDown(true);
  window_.SetControlState(6);
}

void TEditorTransport::StopRecording() {
  auto* button = static_cast<TARL32RectBtnEx*>(window_.Control("StartStopRecordingButton"));
  const int code = eng::AudioStopRecord();
  // The flag is cleared and the timer stopped even when stopping fails. In that case the label and
  // the "Recording..." text stay as they were.
  window_.IsRecording = false;
  playRecTimer_->stop();
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    button->SetDown(false);
    return;
  }
  window_.Control("RecordingLabel")->hide();
  ResetLevels();
  clippingTimer_->stop();
  view_.ShowPosition(0, 1);
  if (docs_.CurrentFile() == nullptr) return;
  TLoadedFilesInfoStruct& record = *docs_.CurrentFile();
  TARL32WaveDisplay* d = record.Display;
  d->SetNoSamplePresentText(QStringLiteral("No sample present"));
  record.Overview->SetNoSamplePresentText(QStringLiteral("No sample present"));
  uint32_t inserted = 0;
  bool pasted = true;
  if (recordInsert_) {
    // The clip's frame count times blockAlign is the growth checked against the workspace size.
    // For example, 48000 stereo 16-bit frames with blockAlign 4 add 192000 bytes. A failed read
    // skips the size check and is reported as message 370.
    const int info = arl::GetWaveFileInfo(recordFile_, &inserted, nullptr);
    const bool fits = info != 0 || arl::editor::WaveGrowthFits(arl::editor::FileSizeOf(record.WorkspaceFile),
                                                               uint64_t{inserted} * record.Format.blockAlign);
    if (info != 0 || !fits) {
      // Unreadable, or the file would grow past what a WAV file can hold: the recording is
      // dropped and the file stays as it was.
      if (info != 0) arl::ShowErrorMessage(370);
      else arl::ShowText(arl::editor::kWaveTooLargeText, arl::kAppTitle, arl::PromptIcon::Error);
      arl::editor::RemoveFile(recordFile_);
      recordFile_.clear();
      recordInsert_ = false;
      button->SetDown(false);
      docs_.RefreshControlState();
      if (AlwaysTestLevels()) StartLevelTest();
      return;
    }
    const std::string ws = record.WorkspaceFile;
    const std::string clip = recordFile_;
    const uint32_t at = recordPosition_;
    // The clip is pasted at the caret position captured when recording started. It is removed
    // whether or not the paste succeeded.
    pasted = arl::editor::RunEngineEdit(window_.Widget(), 
                 [&](eng::EditHandle* h) { return eng::AudioPasteEx(ws.c_str(), at, 1, h, 0, clip.c_str(), nullptr); },
                 QStringLiteral("Preparing...")) == 0;
    arl::editor::RemoveFile(recordFile_);
    recordFile_.clear();
  }
  if (pasted) {
    docs_.Peaks().PointAtWorkspace(record);
    // The zoom is kept only when inserting. If the rebuild fails, both views are cleared and the
    // controls fall back to state 2.
    if (docs_.Peaks().RebuildViews(record, recordInsert_, true) != 0) {
      button->SetDown(false);
      d->Clear();
      record.Overview->Clear();
      window_.SetControlState(2);
    } else if (recordInsert_ && inserted > 0) {
      // The inserted range is selected. For example, a caret at 1000 with 500 frames inserted
      // selects 1000 to 1500.
      d->SetSelection(recordPosition_, recordPosition_ + inserted);
      view_.SelectionChanged(recordPosition_, recordPosition_ + inserted);
    }
    // The format is read again, because the recording changed the file's length and duration.
    docs_.Peaks().ReadInfo(record, record.WorkspaceFile, true);
    docs_.UpdateStatus();
    view_.ShowPosition(d->CaretPositionBySamples(), 1);
    view_.SyncScale();
    view_.SyncOverviewFrame();
  }
  recordInsert_ = false;
  // An unchanged file becomes modified, while a new file stays new. Revert is offered only for
  // files that are not new.
  if (record.ModificationState == 2) record.ModificationState = 1;
  window_.SetItem("FileRevertMenu", record.ModificationState != 3);
  window_.SetControlState(7);
  window_.SetItem("FileSaveMenu", true);
  button->SetDown(false);
  if (AlwaysTestLevels()) StartLevelTest();
}
