// Editing with undo and redo, the view (zoom, scroll, read-outs, overview frame) and the
// transport of the editor's current file.
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <thread>

#include "AppBusy.h"
#include "CodeTables.h"
#include "ColorScheme.h"
#include "EditorFiles.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "MainForm.h"
#include "PostedMessages.h"
#include "ProgressBarForm.h"
#include "QtMessagePoster.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "WaveFile.h"
#include "display/Overview.h"
#include "display/Scale.h"
#include "display/WaveDisplay.h"
#include "widgets/ARL32RectBtnEx.h"
#include "widgets/ARL32VerticalLEDs.h"

using arl::TARL32WaveDisplay;
namespace ed = arl::editor;
namespace eng = arl::engine;

namespace {

// Both conversions between std::string and QString use the local 8-bit encoding.
QString Q(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string S(const QString& s) { return s.toLocal8Bit().toStdString(); }

void RemoveFile(const std::string& path) {
  std::error_code ec;
  // Errors are discarded, so a missing file or a failed delete is silent.
  std::filesystem::remove(path, ec);
}

}  // namespace

// ---- the job runner ---------------------------------------------------------------------------

int TEditorFiles::RunEngineEdit(const std::function<int(eng::EditHandle*)>& operation, const QString& caption) {
  // Runs one engine edit in stages. It starts the edit through operation, then either takes an
  // immediate finish or shows a progress dialog that is polled until the job ends or is cancelled.
  // It then waits for the engine, reports any error and closes the handle. The result is 0, the
  // job error (kCancelled on cancel) or the engine's exit reason.
  arl::Job job;
  eng::EditHandle handle = 0;
  job.parameters = &handle;
  job.Start(arl::JobKind::EngineEdit);
  // A non-zero start code is shown and returned at once, with no dialog and no wait.
  const int start = operation(&handle);
  if (start != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(start));
    return start;
  }
  // The engine may already be done by now; in that case the dialog is skipped entirely.
  if (eng::AudioEditProcessIsOver(handle) == 1) {
    job.reason = eng::AudioEditGetReasonForProcessExit(handle);
    job.state = arl::JobState::Finished;
  } else {
    TProgressBarForm dialog(&form_);
    // The dialog closes as soon as the operation ends rather than at its next poll. The waiter
    // is joined before the dialog goes; a wake-up still queued then goes with the dialog.
    std::thread waiter;
    try {
      // The waiter blocks on the engine with no timeout. It then queues PollNow, so the call runs
      // on the dialog's thread rather than on the waiter.
      waiter = std::thread([handle, target = &dialog] {
        eng::AudioEditWaitForProcess(handle, -1);
        QMetaObject::invokeMethod(target, &TProgressBarForm::PollNow, Qt::QueuedConnection);
      });
    } catch (const std::system_error&) {
      // Without it the dialog still notices the end at its next poll.
    }
    // The poll callback turns a cancel into a request to the engine and the Cancelled state. Only
    // a job that is still Running can become Finished, so a cancel is never overwritten by the
    // exit reason.
    dialog.Run(caption, true, [&job, handle](bool cancel) {
      if (cancel) {
        eng::AudioEditCancelPressed(handle);
        job.state = arl::JobState::Cancelled;
        job.error = arl::kCancelled;
      }
      if (job.state.load() == arl::JobState::Running && eng::AudioEditProcessIsOver(handle) == 1) {
        job.reason = eng::AudioEditGetReasonForProcessExit(handle);
        job.state = arl::JobState::Finished;
      }
      job.progress = eng::AudioEditGetProcessProgress(handle);
      TProgressBarForm::PollResult r;
      r.progress = job.progress.load();
      r.state = job.state.load();
      return r;
    });
    if (waiter.joinable()) waiter.join();
  }
  const arl::JobState state = job.state.load();
  // Running means the dialog returned without seeing the end; Cancelled means the engine may still
  // be winding down. In both cases this polls every 10 ms until the engine reports it is over.
  // Only a job that was not cancelled takes the exit reason.
  if (state == arl::JobState::Running || state == arl::JobState::Cancelled) {
    while (eng::AudioEditProcessIsOver(handle) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (state == arl::JobState::Running) job.reason = eng::AudioEditGetReasonForProcessExit(handle);
  }
  int result = 0;
  // A job error takes precedence over the exit reason. The exit reason goes through
  // EngineCodeToMessage, while the job error is shown as it is.
  if (job.error.load() != 0) {
    result = job.error.load();
    arl::ShowErrorMessage(result);
  } else if (job.reason.load() != 0) {
    result = job.reason.load();
    arl::ShowErrorMessage(arl::EngineCodeToMessage(result));
  }
  eng::AudioEditCloseHandle(&handle);
  return result;
}

// Editing needs a current file, with neither recording nor playback running.
bool TEditorFiles::EditAllowed() const { return current_ != nullptr && !form_.IsRecording && !form_.IsPlaying; }

bool TEditorFiles::ApplyEditResult(const std::string& output, bool removeRange, uint32_t from, uint32_t to,
                                   uint32_t caret) {
  TLoadedFilesInfoStruct& record = *current_;
  TARL32WaveDisplay* d = record.Display;
  // The view is captured before the commit so the redraw can restore zoom and scroll. A view at
  // maximum zoom stays at the new maximum, so a whole-file view still shows the whole file after a
  // cut.
  const bool wasMax = d->ZoomLevel() >= d->MaxZoomLevel();
  const uint32_t zoom = d->ZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  std::string discarded;
  // Any file handed back in discarded is scheduled for deletion, whether or not the commit
  // succeeded.
  const int code = ed::CommitEditOutput(record.WorkspaceFile, record.UndoFile, output, discarded);
  DeleteLater(discarded);
  // On failure the output is removed, and the view and menus stay as they were.
  if (code != 0) {
    arl::ShowErrorMessage(code);
    RemoveFile(output);
    return false;
  }
  SetItem("EditUndoMenu", true);
  PointAtWorkspace(record);
  int displayCode = 0;
  // For a removed range, the display uses the removal it prepared before the engine ran instead of
  // rebuilding peaks from the file.
  if (removeRange) {
    displayCode = d->RemoveSampleRange(from, to);
    if (displayCode == 0 && d->TotalSamples() > 0) {
      // Written behind the window's back, with the workspace's time so that it counts as current.
      std::error_code ec;
      const auto t = std::filesystem::last_write_time(record.WorkspaceFile, ec);
      // If the workspace's time cannot be read, the peaks are saved without a time.
      SavePeaksLater(*d, arl::SwapExtension(record.WorkspaceFile, "vtp"), ec ? std::nullopt : std::optional(t));
    }
    if (displayCode != 0) ShowDisplayError(displayCode);
  } else {
    displayCode = BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), false);
  }
  // A file left empty is only repainted, not redrawn at a zoom.
  if (d->TotalSamples() > 0) d->DrawWaveform(wasMax ? d->MaxZoomLevel() : zoom, left);
  else d->update();
  ShowOverview(record, record.WorkspaceFile, false);
  d->SelectNone();
  // Clamps the caret to the new length. For example, a caret at 5000 in a file now 3000 samples
  // long moves to 3000.
  d->SetCaretPositionBySamples(std::min(caret, d->TotalSamples()));
  ShowPosition(d->CaretPositionBySamples(), 1);
  SyncScale();
  SyncOverviewFrame();
  ReadInfo(record, record.WorkspaceFile, true);
  UpdateStatus();
  // Modification state 2 drops to 1 after an edit, and Revert stays disabled only in state 3.
  if (record.ModificationState == 2) record.ModificationState = 1;
  SetItem("FileRevertMenu", record.ModificationState != 3);
  SetItem("FileSaveMenu", true);
  // Any new edit invalidates redo: the redo file is set aside for deletion and the menu item is
  // disabled.
  DeleteLater(ed::SetAside(record.RedoFile));
  SetItem("EditRedoMenu", false);
  // Export is disabled only when both the file info and the display show no audio.
  if (record.Info.durationMs == 0 && d->TotalSamples() == 0) SetItem("FileExportMenu", false);
  return true;
}

// ---- edit commands ----------------------------------------------------------------------------

namespace {
struct Range {
  // Holds lo <= hi; a range is empty when both ends are equal.
  uint32_t lo, hi;
  bool empty() const { return lo == hi; }
};
Range SelectionOf(const TARL32WaveDisplay* d) {
  // The selection's ends may come in either order, so they are sorted here.
  return {std::min(d->SelectionStartPos(), d->SelectionEndPos()), std::max(d->SelectionStartPos(), d->SelectionEndPos())};
}
bool AskWaveFile(std::string& path) {
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::SaveFile;
  request.title = "Save Selection";
  request.filter = "Wave Files (*.wav)";
  request.defaultExtension = "wav";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  // A cancelled dialog and an empty path list both count as no file chosen.
  if (!answer.accepted || answer.paths.empty()) return false;
  path = answer.paths.front();
  return true;
}
}  // namespace

bool TEditorFiles::EditableSelection(uint32_t& lo, uint32_t& hi) {
  // Returns false both when editing is refused and when the selection is empty; in the second case
  // lo and hi are still filled in.
  if (!EnsureEditable(true)) return false;
  const Range sel = SelectionOf(current_->Display);
  lo = sel.lo;
  hi = sel.hi;
  return !sel.empty();
}

void TEditorFiles::Cut(bool toFile) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  std::string clip;
  // Cut to file asks for the clip path first, so cancelling there ends before any temp file or
  // peaks work.
  if (toFile && !AskWaveFile(clip)) return;
  const std::string output = NewTempFile();
  const std::string ws = current_->WorkspaceFile;
  // The display's peaks without the range are worked out while the engine cuts the file.
  current_->Display->PrepareSampleRangeRemoval(sel.lo, sel.hi);
  const int code = RunEngineEdit(
      [&](eng::EditHandle* h) {
        // The to-file form also receives the path chosen in AskWaveFile; the plain cut gets only
        // the output path.
        return toFile ? eng::AudioCutInFile(ws.c_str(), sel.lo, sel.hi, 1, h, 0, clip.c_str(), output.c_str())
                      : eng::AudioCut(ws.c_str(), sel.lo, sel.hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Cut..."));
  if (code != 0) {
    // A failed engine run drops the prepared removal, so the display keeps its current peaks.
    current_->Display->DropPreparedRemoval();
    RemoveFile(output);
    return;
  }
  // Paste is enabled only after a clipboard cut whose result was applied.
  if (ApplyEditResult(output, true, sel.lo, sel.hi, sel.lo) && !toFile) SetItem("EditPasteMenu", true);
}

void TEditorFiles::Copy(bool toFile) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  std::string clip;
  if (toFile && !AskWaveFile(clip)) return;
  const std::string ws = current_->WorkspaceFile;
  const int code = RunEngineEdit(
      [&](eng::EditHandle* h) {
        // Copy writes no new workspace, so nothing is committed and undo is untouched.
        return toFile ? eng::AudioCopyInFile(ws.c_str(), sel.lo, sel.hi, 1, h, 0, clip.c_str())
                      : eng::AudioCopy(ws.c_str(), sel.lo, sel.hi, 1, h, 0);
      },
      QStringLiteral("Copy..."));
  // A failed copy disables Paste, while a successful copy to file leaves Paste as it was.
  if (code != 0) SetItem("EditPasteMenu", false);
  else if (!toFile) SetItem("EditPasteMenu", true);
}

void TEditorFiles::Paste() {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  if (!EnsureEditable(true)) return;
  TARL32WaveDisplay* d = current_->Display;
  const Range sel = SelectionOf(d);
  // With no selection, the paste goes to the position shown in the read-out, clamped to 32 bits.
  // With a selection, it goes at the selection's upper end.
  const uint32_t position = sel.empty() ? static_cast<uint32_t>(std::min<uint64_t>(ReadPosition(1), UINT32_MAX)) : sel.hi;
  const std::string output = NewTempFile();
  const std::string ws = current_->WorkspaceFile;
  int code = RunEngineEdit(
      [&](eng::EditHandle* h) { return eng::AudioPasteEx(ws.c_str(), position, 1, h, 0, nullptr, output.c_str()); },
      QStringLiteral("Paste..."));
  if (code != 0) {
    RemoveFile(output);
    return;
  }
  TLoadedFilesInfoStruct& record = *current_;
  // These are the same view-capture and commit steps as in ApplyEditResult.
  const bool wasMax = d->ZoomLevel() >= d->MaxZoomLevel();
  const uint32_t zoom = d->ZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  std::string discarded;
  code = ed::CommitEditOutput(record.WorkspaceFile, record.UndoFile, output, discarded);
  DeleteLater(discarded);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    RemoveFile(output);
    return;
  }
  SetItem("EditUndoMenu", true);
  PointAtWorkspace(record);
  if (!sel.empty()) {
    // The pasted audio replaces the selection: clear the selected range in place.
    RunEngineEdit(
        [&](eng::EditHandle* h) { return eng::AudioClear(ws.c_str(), sel.lo, sel.hi, 1, h, 0, nullptr); },
        QStringLiteral("Preparing..."));
  }
  // Peaks are rebuilt from the file here rather than adjusted in the display.
  BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), true);
  if (d->TotalSamples() > 0) d->DrawWaveform(wasMax ? d->MaxZoomLevel() : zoom, left);
  ShowOverview(record, record.WorkspaceFile, false);
  // The caret goes to the paste position, clamped to the new length.
  d->SetCaretPositionBySamples(std::min(position, d->TotalSamples()));
  ShowPosition(d->CaretPositionBySamples(), 1);
  SyncScale();
  SyncOverviewFrame();
  ReadInfo(record, record.WorkspaceFile, true);
  UpdateStatus();
  if (record.ModificationState == 2) record.ModificationState = 1;
  RefreshControlState();
  DeleteLater(ed::SetAside(record.RedoFile));
  SetItem("EditRedoMenu", false);
}

void TEditorFiles::Clear() {
  // Passes true, so the cleared range is removed from the display in place.
  EditSelectionInto(
      [](const std::string& ws, uint32_t lo, uint32_t hi, eng::EditHandle* h, const std::string& output) {
        return eng::AudioClear(ws.c_str(), lo, hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Clear..."), true);
}

void TEditorFiles::Crop() {
  // Passes false, so the display rebuilds its peaks from the cropped file.
  EditSelectionInto(
      [](const std::string& ws, uint32_t lo, uint32_t hi, eng::EditHandle* h, const std::string& output) {
        return eng::AudioCrop(ws.c_str(), lo, hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Crop..."), false);
}

// Shared path for selection edits that write a new output. It checks the edit, makes a temp file,
// optionally prepares the removal, runs the engine, then calls ApplyEditResult with the caret at
// the selection's low end.
void TEditorFiles::EditSelectionInto(const SelectionEdit& operation, const QString& caption, bool removesRange) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  const std::string output = NewTempFile();
  const std::string ws = current_->WorkspaceFile;
  if (removesRange) current_->Display->PrepareSampleRangeRemoval(sel.lo, sel.hi);
  const int code = RunEngineEdit([&](eng::EditHandle* h) { return operation(ws, sel.lo, sel.hi, h, output); }, caption);
  if (code != 0) {
    current_->Display->DropPreparedRemoval();
    RemoveFile(output);
    return;
  }
  ApplyEditResult(output, removesRange, sel.lo, sel.hi, sel.lo);
}

void TEditorFiles::AfterUndoRedo(uint64_t position) {
  TLoadedFilesInfoStruct& record = *current_;
  TARL32WaveDisplay* d = record.Display;
  // The views are rebuilt from the swapped workspace before the caret is restored.
  RebuildViews(record, true, true);
  d->SelectNone();
  // The position read before the swap is clamped to the new length. For example, 9000 in a
  // 4000-sample result becomes 4000.
  d->SetCaretPositionBySamples(static_cast<uint32_t>(std::min<uint64_t>(position, d->TotalSamples())));
  ShowPosition(d->CaretPositionBySamples(), 1);
  SyncScale();
  SyncOverviewFrame();
  ReadInfo(record, record.WorkspaceFile, true);
  UpdateStatus();
  RefreshControlState();
}

void TEditorFiles::Undo() { SwapUndoRedo(true); }

void TEditorFiles::Redo() { SwapUndoRedo(false); }

void TEditorFiles::SwapUndoRedo(bool undo) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  // Nothing happens when the file to swap in has size 0.
  if (!EnsureEditable(true) || ed::FileSizeOf(undo ? current_->UndoFile : current_->RedoFile) == 0) return;
  // Read from the read-out before the swap, while it still describes the old file.
  const uint64_t position = ReadPosition(1);
  const auto swap = undo ? ed::UndoFiles : ed::RedoFiles;
  const int code = swap(current_->WorkspaceFile, current_->UndoFile, current_->RedoFile);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    return;
  }
  AfterUndoRedo(position);
  // After an undo only Redo is offered, and after a redo only Undo.
  SetItem("EditUndoMenu", !undo);
  SetItem("EditRedoMenu", undo);
}

void TEditorFiles::SelectAll() {
  if (current_ != nullptr) current_->Display->SelectAll();
}
void TEditorFiles::SelectNone() {
  if (current_ != nullptr) current_->Display->SelectNone();
}

void TEditorFiles::SelectionChanged(quint32 start, quint32 end) {
  ShowSelectionEnd(start, 1, 1);
  ShowSelectionEnd(end, 1, 2);
  // Control state 11 goes with an empty selection and 10 with a non-empty one.
  form_.SetControlState(start == end ? 11 : 10);
}

void TEditorFiles::CaretChanged() {
  if (current_ == nullptr) return;
  ShowPosition(current_->Display->CaretPositionBySamples(), 1);
  SyncScale();
  SyncOverviewFrame();
}

// ---- view -------------------------------------------------------------------------------------

ed::Rate TEditorFiles::ConversionFormat() const {
  // With no file, read-outs convert using 44100 Hz, 16-bit, two channels.
  if (current_ != nullptr) return {current_->Format.samplesPerSec, current_->Format.bitsPerSample, current_->Format.channels};
  return {44100, 16, 2};
}

void TEditorFiles::ShowPosition(uint64_t value, int unit) {
  static_cast<QLabel*>(form_.Control("PositionBox"))
      ->setText(Q(ed::ReadOutText(value, unit, form_.PositionDisplayMode, ConversionFormat())));
}

void TEditorFiles::ShowSelectionEnd(uint64_t value, int unit, int end) {
  static_cast<QLabel*>(form_.Control(end == 1 ? "StartSelectionBox" : "EndSelectionBox"))
      ->setText(Q(ed::ReadOutText(value, unit, form_.PositionDisplayMode, ConversionFormat())));
}

uint64_t TEditorFiles::ReadPosition(int unit) const {
  const QString text = static_cast<QLabel*>(form_.Control("PositionBox"))->text();
  // Parses the label's text back into a value; the result depends on the current position display
  // mode.
  return ed::ParseReadOut(S(text), form_.PositionDisplayMode, unit, ConversionFormat());
}

void TEditorFiles::SetZoomAndFirst(uint32_t zoom, uint32_t first) {
  if (current_ == nullptr) return;
  // The scale follows only when the draw returns 0.
  if (current_->Display->DrawWaveform(zoom, first) == 0) SyncScale();
}

void TEditorFiles::SyncScale() {
  if (scale_ == nullptr) return;
  if (current_ == nullptr) {
    scale_->SetIsDataAvailable(false);
    return;
  }
  const TARL32WaveDisplay* d = current_->Display;
  // A display zoom of 0 is sent to the scale as 1.
  const uint32_t zoom = std::max<uint32_t>(d->ZoomLevel(), 1);
  if (scale_->ZoomLevel() != zoom) scale_->SetZoomLevel(zoom);
  if (scale_->LeftSamplePos() != d->LeftSamplePos()) scale_->SetLeftSamplePos(d->LeftSamplePos());
  const arl::WaveFormat& now = scale_->WaveFormatCopy();
  const arl::WaveFormat& want = current_->Format;
  // The format is pushed only when the rate is known (non-zero) and some field differs.
  if (want.samplesPerSec != 0 && (now.samplesPerSec != want.samplesPerSec || now.bitsPerSample != want.bitsPerSample ||
                                  now.channels != want.channels))
    scale_->SetWaveFormat(want);
  scale_->SetIsDataAvailable(d->TotalSamples() > 0);
  form_.UpdateStatusBar(Q(current_->Path), current_->Info.durationMs, false, current_->Info.channels,
                        current_->Info.bitsPerSample, current_->Info.sampleRate);
}

void TEditorFiles::SyncOverviewFrame() {
  if (current_ == nullptr) return;
  const TARL32WaveDisplay* d = current_->Display;
  arl::TARL32Overview* o = current_->Overview;
  const uint32_t oz = std::max<uint32_t>(o->MaxZoomLevel(), 1);
  // Tells OverviewFrameChanged to ignore the frame move made here.
  isSyncingOverview_ = true;
  // Converts sample positions to overview pixels. With oz 1000 and a view from 50000 to 80000, the
  // frame sits at x 50 with width 30, capped at the overview's width.
  const int left = static_cast<int>(d->LeftSamplePos() / oz);
  const int width = std::min(static_cast<int>((d->RightSamplePos() - d->LeftSamplePos()) / oz), o->width());
  o->Frame()->SetSpan(left, width);
  isSyncingOverview_ = false;
}

void TEditorFiles::OverviewFrameChanged() {
  if (isSyncingOverview_ || current_ == nullptr || current_->Display->WaveFileName.isEmpty()) return;
  const TARL32WaveDisplay* d = current_->Display;
  const arl::TARL32Overview* o = current_->Overview;
  const uint64_t oz = o->MaxZoomLevel();
  const int dw = std::max(d->width(), 1);
  const uint64_t frameWidth = static_cast<uint64_t>(std::max(o->Frame()->width(), 0));
  // Inverse of SyncOverviewFrame: zoom is the frame's sample span per display pixel, rounded up.
  // For example, frame width 30, oz 1000 and display width 600 give zoom ceil(30000/600) = 50, and
  // first is 1000 times the frame's x.
  const uint32_t zoom = static_cast<uint32_t>((frameWidth * oz + static_cast<uint64_t>(dw) - 1) / static_cast<uint64_t>(dw));
  const uint32_t first = static_cast<uint32_t>(oz * static_cast<uint64_t>(std::max(o->Frame()->x(), 0)));
  // The change is posted rather than applied, so HandleEvent redraws later; a zoom of 0 is never
  // posted.
  if ((zoom != d->ZoomLevel() || first != d->LeftSamplePos()) && zoom != 0)
    QCoreApplication::postEvent(&form_, new arl::TArlMessage(arl::kMsgOverviewMoved, zoom, first));
}

void TEditorFiles::ZoomIn() {
  if (current_ == nullptr) return;
  SetZoomAndFirst(ed::ZoomInLevel(current_->Display->ZoomLevel()), current_->Display->LeftSamplePos());
  SyncOverviewFrame();
}
void TEditorFiles::ZoomOut() {
  if (current_ == nullptr) return;
  const TARL32WaveDisplay* d = current_->Display;
  SetZoomAndFirst(ed::ZoomOutLevel(d->ZoomLevel(), d->MaxZoomLevel()), d->LeftSamplePos());
  SyncOverviewFrame();
}
void TEditorFiles::ZoomToSelection() {
  if (current_ == nullptr) return;
  current_->Display->ZoomToSelection();
  SyncScale();
  SyncOverviewFrame();
}
void TEditorFiles::ZoomToExtents() {
  if (current_ == nullptr) return;
  SetZoomAndFirst(current_->Display->MaxZoomLevel(), 0);
  SyncOverviewFrame();
}
void TEditorFiles::ScrollLeft() {
  if (current_ == nullptr) return;
  const TARL32WaveDisplay* d = current_->Display;
  SetZoomAndFirst(d->ZoomLevel(), ed::ScrollLeftPos(d->LeftSamplePos(), d->ZoomLevel(), d->width()));
  SyncOverviewFrame();
}
void TEditorFiles::ScrollRight() {
  if (current_ == nullptr) return;
  const TARL32WaveDisplay* d = current_->Display;
  // ScrollRightPos returns nothing when the view cannot move further; then only the frame is
  // synced.
  if (const auto next = ed::ScrollRightPos(d->LeftSamplePos(), d->ZoomLevel(), d->width(), d->MaxPosition()))
    SetZoomAndFirst(d->ZoomLevel(), *next);
  SyncOverviewFrame();
}

void TEditorFiles::SetPositionDisplayMode(int mode) {
  form_.Item(mode == 0 ? "ViewPositionDisplayMinSecMenu" : "ViewPositionDisplaySamplesMenu")->setChecked(true);
  form_.PositionDisplayMode = mode;
  // The input mask matches the mode: a three-two-three digit time mask or an eight-digit sample
  // mask.
  for (int i = 0; i < 3; ++i) EditBox(i)->setInputMask(mode == 0 ? QStringLiteral("000:00:000") : QStringLiteral("00000000"));
  if (scale_ != nullptr) scale_->SetFormat(mode == 0 ? arl::TARL32Scale::TFormat::Time : arl::TARL32Scale::TFormat::Samples);
  if (current_ != nullptr) {
    ShowPosition(current_->Display->CaretPositionBySamples(), 1);
    ShowSelectionEnd(current_->Display->SelectionStartPos(), 1, 1);
    ShowSelectionEnd(current_->Display->SelectionEndPos(), 1, 2);
  }
}

QLineEdit* TEditorFiles::EditBox(int which) const {
  // which must be 0, 1 or 2 (position, selection start, selection end); it is not range-checked.
  static const char* const names[] = {"PositionMaskEdit", "StartSelectionMaskEdit", "EndSelectionMaskEdit"};
  return static_cast<QLineEdit*>(form_.Control(names[which]));
}

namespace {
const char* const kBoxNames[] = {"PositionBox", "StartSelectionBox", "EndSelectionBox"};
}

// Swaps the label for a line edit at the same place, filled with the label's text.
void TEditorFiles::OpenPositionEdit(int which) {
  if (current_ == nullptr || form_.IsRecording || form_.IsPlaying) return;
  QLabel* box = static_cast<QLabel*>(form_.Control(kBoxNames[which]));
  QLineEdit* edit = EditBox(which);
  edit->setGeometry(box->geometry());
  edit->setText(box->text());
  box->hide();
  edit->show();
  edit->setFocus();
  editsOpen_[which] = true;
}

void TEditorFiles::ApplyPositionEdit(int which) {
  // Each edit is applied once; clearing the flag here stops a second call from acting on a hidden
  // edit.
  if (!editsOpen_[which]) return;
  editsOpen_[which] = false;
  QLabel* box = static_cast<QLabel*>(form_.Control(kBoxNames[which]));
  QLineEdit* edit = EditBox(which);
  box->setText(edit->text());
  edit->hide();
  box->show();
  if (current_ == nullptr) return;
  TARL32WaveDisplay* d = current_->Display;
  const ed::Rate f = ConversionFormat();
  const int mode = form_.PositionDisplayMode;
  if (which == 0) {
    // A position past the end is clamped to the file's length, and the read-out is redrawn with
    // the clamped value.
    uint64_t pos = ed::ParseReadOut(S(box->text()), mode, 1, f);
    if (pos > d->TotalSamples()) {
      pos = d->TotalSamples();
      ShowPosition(pos, 1);
    }
    d->SelectNone();
    d->SetCaretPositionBySamples(static_cast<uint32_t>(pos));
    ShowPosition(pos, 1);
    d->setFocus();
    SyncOverviewFrame();
    return;
  }
  // Editing either selection box re-reads both labels, so the selection is rebuilt from the two.
  // The ends are clamped and ordered, so 8000 and 2000 become 2000 to 8000.
  uint64_t ends[2];
  for (int i = 0; i < 2; ++i) {
    QLabel* b = static_cast<QLabel*>(form_.Control(kBoxNames[i + 1]));
    ends[i] = ed::ParseReadOut(S(b->text()), mode, 1, f);
    if (ends[i] > d->TotalSamples()) {
      ends[i] = d->TotalSamples();
      ShowSelectionEnd(ends[i], 1, i + 1);
    }
  }
  const uint32_t lo = static_cast<uint32_t>(std::min(ends[0], ends[1]));
  const uint32_t hi = static_cast<uint32_t>(std::max(ends[0], ends[1]));
  // SetSelection is called only when the range actually changes.
  if (d->SelectionStartPos() != lo || d->SelectionEndPos() != hi) d->SetSelection(lo, hi);
  form_.SetControlState(lo == hi ? 11 : 10);
}

void TEditorFiles::CloseEdits() {
  for (int i = 0; i < 3; ++i) {
    if (!editsOpen_[i]) continue;
    editsOpen_[i] = false;
    EditBox(i)->hide();
    form_.Control(kBoxNames[i])->show();
  }
}

void TEditorFiles::ApplyColors() {
  auto color = [](int element) {
    const uint32_t c = arl::GetSchemeColor(element);
    // The scheme colour is packed with red in the low byte, green in the next byte and blue above
    // it.
    return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu), static_cast<int>((c >> 16) & 0xFFu));
  };
  for (auto& r : files_) {
    TARL32WaveDisplay* d = r->Display;
    d->SetBackGroundColor(color(0));
    d->SetWaveFormColor(color(1));
    d->SetAxisColor(color(2));
    d->SetCaretColor(color(3));
    d->SetSelectionBackGroundColor(color(4));
    d->SetSelectionWaveFormColor(color(5));
    r->Overview->SetBackGroundColor(color(6));
    r->Overview->SetWaveFormColor(color(7));
    // The overview's axis uses the same scheme entry as its waveform.
    r->Overview->SetAxisColor(color(7));
    // Only views that have samples redraw. The overview redraws at its full-file zoom, starting
    // from sample 0.
    if (d->TotalSamples() > 0) d->DrawWaveform(d->ZoomLevel(), d->LeftSamplePos());
    if (r->Overview->TotalSamples() > 0) r->Overview->DrawWaveform(r->Overview->MaxZoomLevel(), 0);
  }
  SyncScale();
}

// ---- posted messages --------------------------------------------------------------------------

bool TEditorFiles::HandleEvent(QEvent* event) {
  if (event->type() == arl::MessageEventType(arl::kMsgWorkspaceCopied)) {
    // wParam carries the job serial; an unknown serial is consumed and nothing else happens.
    const auto serial = static_cast<uint64_t>(static_cast<arl::TArlMessage*>(event)->wParam());
    for (const auto& job : workspaceJobs_)
      if (job->serial == serial) {
        WorkspaceCopied(job.get());
        break;
      }
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgOverviewMoved)) {
    auto* message = static_cast<arl::TArlMessage*>(event);
    // Applies the zoom and first sample that OverviewFrameChanged posted.
    SetZoomAndFirst(static_cast<uint32_t>(message->wParam()), static_cast<uint32_t>(message->lParam()));
    UpdateStatus();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgPlaybackVolumeChanged)) {
    ReadPlaybackBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgRecordVolumeChanged)) {
    ReadRecordBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgRecordSourceChanged)) {
    const auto index = static_cast<int>(static_cast<arl::TArlMessage*>(event)->lParam());
    // An out-of-range source index keeps the current source but still refreshes the bars.
    if (index >= 0 && index < static_cast<int>(recordSourceNames_.size())) {
      form_.RecordSourceIndex = index;
      static_cast<QLabel*>(form_.Control("RecordingSourceLabel"))
          ->setText(Q(recordSourceNames_[static_cast<std::size_t>(index)]));
    }
    ReadRecordBars();
    return true;
  }
  if (event->type() == arl::MessageEventType(arl::kMsgPlaybackEnded)) {
    // When playback reached its natural end with no selection, the caret is set on the last
    // sample.
    if (form_.IsPlaying && !form_.StoppedByUser && current_ != nullptr) {
      TARL32WaveDisplay* d = current_->Display;
      if (d->SelectionStartPos() == d->SelectionEndPos() && d->TotalSamples() > 0)
        d->SetCaretPositionBySamples(d->TotalSamples() - 1);
    }
    StopPlayback();
    return true;
  }
  return false;
}

// ---- transport --------------------------------------------------------------------------------

void TEditorFiles::Play(bool fromStart) {
  // Needs a file with samples, and no recording running.
  if (current_ == nullptr || form_.IsRecording || current_->Display->TotalSamples() == 0) return;
  TARL32WaveDisplay* d = current_->Display;
  auto* pause = static_cast<TARL32RectBtnEx*>(form_.Control("PauseButton"));
  QWidget* button = form_.Control(fromStart ? "PlayFromStartButton" : "PlayButton");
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
    StartPlayback(std::min(a, b), std::max(a, b));
    return;
  }
  const uint32_t caret = d->CaretPositionBySamples();
  // A caret on the last sample restarts from 0. For example, caret 9999 in 10000 samples gives
  // 9999 + 1 >= 10000.
  StartPlayback(caret + 1 >= d->TotalSamples() ? 0 : caret, 0);
}

void TEditorFiles::StartPlayback(uint32_t first, uint32_t last) {
  if (current_ == nullptr || form_.IsRecording) return;
  if (form_.IsTestingLevels) StopLevelTest();
  // A start request during playback only resumes a pause.
  if (form_.IsPlaying) {
    if (form_.IsPaused) {
      eng::AudioResume();
      form_.IsPaused = false;
      playRecTimer_->start();
    }
    return;
  }
  arl::SetAppBusy(true);
  CloseEdits();
  // Plays the workspace when EnsureEditable(false) succeeds, otherwise the original path.
  const std::string file = EnsureEditable(false) ? current_->WorkspaceFile : current_->Path;
  playStartCaret_ = current_->Display->CaretPositionBySamples();
  const int code = eng::AudioPlayWave(file.c_str(), first, 1, 0, 0, last);
  // On failure the pause button is hidden and released, and the busy state is cleared.
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    auto* pause = static_cast<TARL32RectBtnEx*>(form_.Control("PauseButton"));
    pause->hide();
    pause->SetDown(false);
    arl::SetAppBusy(false);
    return;
  }
  form_.IsPlaying = true;
  playRecTimer_->start();
  form_.StoppedByUser = false;
  form_.SetControlState(4);
}

void TEditorFiles::Stop() {
  if (current_ == nullptr) return;
  if (form_.IsPlaying) {
    // Marks the stop as the user's before playback is stopped.
    form_.StoppedByUser = true;
    StopPlayback();
  } else if (form_.IsRecording) {
    StopRecording();
    arl::SetAppBusy(false);
  }
}

// ---- recording --------------------------------------------------------------------------------

void TEditorFiles::Record() {
  auto* button = static_cast<TARL32RectBtnEx*>(form_.Control("StartStopRecordingButton"));
  // Recording is refused while playing, and the button is popped back up.
  if (form_.IsPlaying) {
    button->SetDown(false);
    return;
  }
  if (form_.IsRecording) {
    StopRecording();
    arl::SetAppBusy(false);
    return;
  }
  // With no file, a new one is created first; if that fails, recording does not start.
  if (current_ == nullptr && FileNew() != arl::kOk) {
    button->SetDown(false);
    return;
  }
  const bool wasBusy = arl::AppBusy();
  arl::SetAppBusy(true);
  // Undoes this call's setup on every failure below. It releases the button, drops any temp take
  // and clears busy only if this call set it.
  auto fail = [this, button, wasBusy] {
    button->SetDown(false);
    recordInsert_ = false;
    if (!recordFile_.empty()) RemoveFile(recordFile_);
    recordFile_.clear();
    if (!wasBusy) arl::SetAppBusy(false);
  };
  recordInsert_ = false;
  // When the file already has audio, the user chooses. Yes records into a temp file that is
  // inserted at the caret, No starts a new file, and Cancel stops.
  if (current_->Info.durationMs > 0 || current_->Display->TotalSamples() > 0) {
    const arl::PromptAnswer answer =
        arl::AskMessage(433, {}, arl::PromptIcon::Information, arl::PromptButtons::YesNoCancel);
    if (answer == arl::PromptAnswer::Cancel) return fail();
    if (answer == arl::PromptAnswer::Yes) {
      if (!EnsureEditable(true)) return fail();
      recordInsert_ = true;
      recordFile_ = NewTempFile();
      recordPosition_ = current_->Display->CaretPositionBySamples();
    } else if (FileNew() != arl::kOk) {
      return fail();
    }
  }
  CloseEdits();
  if (form_.IsTestingLevels) StopLevelTest();
  const std::string file = recordInsert_ ? recordFile_ : current_->WorkspaceFile;
  // Records in the current file's info format, from the selected source.
  const int code = eng::AudioStartRecord(file.c_str(), current_->Info.sampleRate, current_->Info.bitsPerSample,
                                         current_->Info.channels, form_.RecordSourceIndex);
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return fail();
  }
  form_.IsRecording = true;
  blinkCounter_ = 0;
  playRecTimer_->start();
  form_.Control("RecordingLabel")->show();
  current_->Display->SetNoSamplePresentText(QStringLiteral("Recording..."));
  current_->Overview->SetNoSamplePresentText(QStringLiteral("Recording..."));
  button->SetDown(true);
  form_.SetControlState(6);
}

void TEditorFiles::StopRecording() {
  auto* button = static_cast<TARL32RectBtnEx*>(form_.Control("StartStopRecordingButton"));
  // IsRecording and the timer are cleared even when the stop fails.
  const int code = eng::AudioStopRecord();
  form_.IsRecording = false;
  playRecTimer_->stop();
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    button->SetDown(false);
    return;
  }
  form_.Control("RecordingLabel")->hide();
  ResetLevels();
  clippingTimer_->stop();
  ShowPosition(0, 1);
  if (current_ == nullptr) return;
  TLoadedFilesInfoStruct& record = *current_;
  TARL32WaveDisplay* d = record.Display;
  d->SetNoSamplePresentText(QStringLiteral("No sample present"));
  record.Overview->SetNoSamplePresentText(QStringLiteral("No sample present"));
  uint32_t inserted = 0;
  bool pasted = true;
  if (recordInsert_) {
    // Only the take's sample count is read, into inserted.
    const int info = arl::GetWaveFileInfo(recordFile_, &inserted, nullptr);
    if (info != 0) {
      arl::ShowErrorMessage(370);
      RemoveFile(recordFile_);
      recordFile_.clear();
      recordInsert_ = false;
      button->SetDown(false);
      return;
    }
    const std::string ws = record.WorkspaceFile;
    const std::string clip = recordFile_;
    const uint32_t at = recordPosition_;
    // The take is pasted into the workspace at the caret saved when recording began. The temp take
    // is deleted whatever the paste returns.
    pasted = RunEngineEdit(
                 [&](eng::EditHandle* h) { return eng::AudioPasteEx(ws.c_str(), at, 1, h, 0, clip.c_str(), nullptr); },
                 QStringLiteral("Preparing...")) == 0;
    RemoveFile(recordFile_);
    recordFile_.clear();
  }
  if (pasted) {
    PointAtWorkspace(record);
    // A failed rebuild clears both views and drops to control state 2.
    if (RebuildViews(record, recordInsert_, true) != 0) {
      button->SetDown(false);
      d->Clear();
      record.Overview->Clear();
      form_.SetControlState(2);
    } else if (recordInsert_ && inserted > 0) {
      // The inserted take becomes the selection. For example, 44100 samples inserted at 10000
      // select 10000 to 54100.
      d->SetSelection(recordPosition_, recordPosition_ + inserted);
      SelectionChanged(recordPosition_, recordPosition_ + inserted);
    }
    ReadInfo(record, record.WorkspaceFile, true);
    UpdateStatus();
    ShowPosition(d->CaretPositionBySamples(), 1);
    SyncScale();
    SyncOverviewFrame();
  }
  recordInsert_ = false;
  if (record.ModificationState == 2) record.ModificationState = 1;
  SetItem("FileRevertMenu", record.ModificationState != 3);
  form_.SetControlState(7);
  SetItem("FileSaveMenu", true);
  button->SetDown(false);
  if (AlwaysTestLevels()) StartLevelTest();
}

void TEditorFiles::StopPlayback() {
  if (!form_.IsPlaying) return;
  // On a failed stop, IsPlaying, the pause button and the busy state stay as they were.
  playRecTimer_->stop();
  const int code = eng::AudioStop();
  if (code != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(code));
    return;
  }
  auto* pause = static_cast<TARL32RectBtnEx*>(form_.Control("PauseButton"));
  pause->hide();
  pause->SetDown(false);
  form_.IsPlaying = false;
  form_.IsPaused = false;
  clippingTimer_->stop();
  ResetLevels();
  if (current_ != nullptr) {
    TARL32WaveDisplay* d = current_->Display;
    // After playing a selection, the caret lands on the selection's upper end.
    if (d->SelectionStartPos() != d->SelectionEndPos())
      d->SetCaretPositionBySamples(std::max(d->SelectionStartPos(), d->SelectionEndPos()));
    ShowPosition(d->CaretPositionBySamples(), 1);
    SyncOverviewFrame();
    SyncScale();
  }
  form_.SetControlState(5);
  if (AlwaysTestLevels()) StartLevelTest();
  arl::SetAppBusy(false);
}

void TEditorFiles::Pause() {
  if (!form_.IsPlaying) return;
  auto* pause = static_cast<TARL32RectBtnEx*>(form_.Control("PauseButton"));
  if (form_.IsPaused) {
    eng::AudioResume();
    playRecTimer_->start();
    pause->SetDown(false);
    form_.IsPaused = false;
  } else {
    eng::AudioPause();
    playRecTimer_->stop();
    pause->SetDown(true);
    form_.IsPaused = true;
  }
}

void TEditorFiles::Forward() {
  if (current_ == nullptr || !form_.IsPlaying) return;
  const uint32_t total = current_->Display->TotalSamples();
  // Jumps ahead 5% of the length, and stops instead when that reaches the end. For example, 96000
  // of 100000 plus 5000 gives 101000, so playback stops.
  const uint64_t next = static_cast<uint64_t>(eng::AudioGetPosition(1)) + static_cast<uint64_t>(total) * 5 / 100;
  if (next < total) eng::AudioMoveTo(static_cast<uint32_t>(next), 1);
  else StopPlayback();
}

void TEditorFiles::Rewind() {
  if (current_ == nullptr || !form_.IsPlaying) return;
  const uint32_t total = current_->Display->TotalSamples();
  // Steps back 5% of the length, clamped at 0, and the caret follows at once.
  const uint32_t step = static_cast<uint32_t>(static_cast<uint64_t>(total) * 5 / 100);
  const uint32_t pos = eng::AudioGetPosition(1);
  const uint32_t next = pos > step ? pos - step : 0;
  eng::AudioMoveTo(next, 1);
  current_->Display->SetCaretPositionBySamples(next);
  ShowPosition(next, 1);
}

void TEditorFiles::GoToStart() {
  if (current_ == nullptr) return;
  TARL32WaveDisplay* d = current_->Display;
  // Goes to the selection's lower end; with no selection both ends are equal, so it goes to that
  // point.
  const uint32_t target = std::min(d->SelectionStartPos(), d->SelectionEndPos());
  if (form_.IsPlaying) eng::AudioMoveTo(target, 1);
  d->SetCaretPositionBySamples(target);
  ShowPosition(target, 1);
  SyncOverviewFrame();
}

void TEditorFiles::GoToEnd() {
  if (current_ == nullptr) return;
  TARL32WaveDisplay* d = current_->Display;
  const uint32_t a = d->SelectionStartPos(), b = d->SelectionEndPos();
  const uint32_t last = d->TotalSamples() > 0 ? d->TotalSamples() - 1 : 0;
  // Uses the selection's upper end, or the last sample when nothing is selected. While playing, a
  // target at or past the last sample stops playback instead of seeking.
  const uint32_t target = a != b ? std::max(a, b) : last;
  if (form_.IsPlaying) {
    if (target >= last) StopPlayback();
    else eng::AudioMoveTo(target, 1);
  }
  d->SetCaretPositionBySamples(target);
  ShowPosition(target, 1);
  SyncOverviewFrame();
}

void TEditorFiles::ResetLevels() {
  for (const char* name : {"LedRowLeft", "LedRowRight"})
    static_cast<TARL32VerticalLEDs*>(form_.Control(name))->SetProgress(0.0f);
  for (const char* name : {"LeftChannelClipping", "RightChannelClipping"}) {
    QWidget* light = form_.Control(name);
    QPalette pal = light->palette();
    // Both clip lights go back to the off colour.
    pal.setColor(QPalette::Window, form_.ClipOffColor);
    light->setPalette(pal);
  }
}

void TEditorFiles::MeteringTick() {
  int left = 0, right = 0;
  bool read = false;
  if (form_.IsPlaying && current_ != nullptr) {
    const uint32_t pos = eng::AudioGetPosition(1);
    current_->Display->SetCaretPositionBySamples(std::min(pos, current_->Display->TotalSamples()));
    SyncScale();
    ShowPosition(pos, 1);
    SyncOverviewFrame();
    read = eng::AudioGetPlaybackLevel(&left, &right) == 0;
  } else if (form_.IsRecording) {
    ShowPosition(eng::AudioGetRecordPosition(1), 1);
    read = eng::AudioGetRecordLevel(&left, &right) == 0;
    // Every fifth tick toggles the recording label's background, which makes it blink.
    if (++blinkCounter_ >= 5) {
      blinkCounter_ = 0;
      auto* label = static_cast<QLabel*>(form_.Control("RecordingLabel"));
      label->setAutoFillBackground(!label->autoFillBackground());
      label->setText(QStringLiteral(" Recording "));
    }
  } else if (form_.IsTestingLevels) {
    read = eng::AudioGetRecordLevel(&left, &right) == 0;
  }
  // A failed read, or no playback, recording or level test, leaves the meters unchanged.
  if (!read) return;
  auto* l = static_cast<TARL32VerticalLEDs*>(form_.Control("LedRowLeft"));
  auto* r = static_cast<TARL32VerticalLEDs*>(form_.Control("LedRowRight"));
  // Engine levels are 0..100 and the LED rows take 0..1.
  l->SetProgress(static_cast<float>(left) / 100.0f);
  r->SetProgress(static_cast<float>(right) / 100.0f);
  if (left > 95 || right > 95) {
    const std::pair<const char*, TARL32VerticalLEDs*> lights[] = {{"LeftChannelClipping", l}, {"RightChannelClipping", r}};
    for (const auto& [name, leds] : lights) {
      // Only a channel above 95 lights its clip light. Restarting clippingTimer_ makes its
      // interval count from the latest clip.
      if (leds->Progress() * 100.0f > 95.0f) {
        QWidget* light = form_.Control(name);
        QPalette pal = light->palette();
        pal.setColor(QPalette::Window, form_.ClipOnColor);
        light->setPalette(pal);
      }
    }
    clippingTimer_->stop();
    clippingTimer_->start();
  }
}
