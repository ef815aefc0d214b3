// Editing with undo and redo, and the apply-result service.
#include "EditorEditing.h"

#include <QAction>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "AppBusy.h"
#include "EditorDocuments.h"
#include "EditorLogic.h"
#include "EditorView.h"
#include "EditorWindow.h"
#include "EngineEditRun.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "display/WaveDisplay.h"

using arl::TARL32WaveDisplay;
namespace ed = arl::editor;
namespace eng = arl::engine;

// The object is a QObject child of the window widget, so Qt deletes it together with the window.
TEditorEditing::TEditorEditing(IEditorWindow& window, TEditorDocuments& documents, TEditorView& view)
    : QObject(window.Widget()), window_(window), docs_(documents), view_(view) {}

int TEditorEditing::RunEngineEdit(const std::function<int(eng::EditHandle*)>& operation, const QString& caption) {
  return ed::RunEngineEdit(window_.Widget(), operation, caption);
}

// An edit needs a current file, with no recording or playback running.
bool TEditorEditing::EditAllowed() const { return docs_.CurrentFile() != nullptr && !window_.IsRecording && !window_.IsPlaying; }

// The read-outs, time scale, overview frame, format and status bar after the workspace got new
// content, the caret at `caret` (clamped); an unchanged file becomes modified.
void TEditorEditing::ShowNewContent(TLoadedFilesInfoStruct& record, uint32_t caret) {
  TARL32WaveDisplay* d = record.Display;
  // The caret is clamped to the new length. For example, a caret of 5000 in a file that shrank to
  // 3000 samples lands at 3000.
  d->SetCaretPositionBySamples(std::min(caret, d->TotalSamples()));
  view_.ShowPosition(d->CaretPositionBySamples(), 1);
  view_.SyncScale();
  view_.SyncOverviewFrame();
  docs_.Peaks().ReadInfo(record, record.WorkspaceFile, true);
  docs_.UpdateStatus();
  // Only state 2 moves to modified. States 1 and 3 stay as they are.
  if (record.ModificationState == 2) record.ModificationState = 1;
}

bool TEditorEditing::ApplyResult(const std::string& output, bool removeRange, uint32_t from, uint32_t to,
                                   uint32_t caret, Zoom zoomRule) {
  TLoadedFilesInfoStruct& record = *docs_.CurrentFile();
  TARL32WaveDisplay* d = record.Display;
  // The zoom and scroll are taken before the edit. Under the WholeFile rule, or when zoomed fully
  // out, the redraw uses the new maximum zoom; otherwise it keeps the old zoom and left position.
  const bool wasMax = zoomRule == Zoom::WholeFile || d->ZoomLevel() >= d->MaxZoomLevel();
  const uint32_t zoom = d->ZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  std::string discarded;
  // The file that CommitEditOutput displaces comes back in `discarded` and goes to delayed
  // deletion even when the commit fails.
  const int code = ed::CommitEditOutput(record.WorkspaceFile, record.UndoFile, output, discarded);
  docs_.Peaks().DeleteLater(discarded);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    arl::editor::RemoveFile(output);
    return false;
  }
  window_.SetItem("EditUndoMenu", true);
  docs_.Peaks().PointAtWorkspace(record);
  int displayCode = 0;
  // With removeRange, the display drops the range it prepared before the engine ran, so the whole
  // file is not read again. Otherwise the peaks are rebuilt from the new workspace.
  if (removeRange) {
    displayCode = d->RemoveSampleRange(from, to);
    if (displayCode == 0 && d->TotalSamples() > 0) {
      // Written behind the window's back, with the workspace's time so that it counts as current.
      std::error_code ec;
      const auto t = std::filesystem::last_write_time(record.WorkspaceFile, ec);
      // If the workspace time can't be read, the peaks are saved without a time.
      docs_.Peaks().SavePeaksLater(*d, arl::SwapExtension(record.WorkspaceFile, "vtp"), ec ? std::nullopt : std::optional(t));
    }
    if (displayCode != 0) ed::ShowDisplayError(displayCode);
  } else {
    displayCode = docs_.Peaks().BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), false);
  }
  // A file left empty is only repainted.
  if (d->TotalSamples() > 0) d->DrawWaveform(wasMax ? d->MaxZoomLevel() : zoom, left);
  else d->update();
  docs_.Peaks().ShowOverview(record, record.WorkspaceFile, false);
  d->SelectNone();
  ShowNewContent(record, caret);
  // Revert is offered for every state except 3, because ShowNewContent has already turned state 2
  // into 1.
  window_.SetItem("FileRevertMenu", record.ModificationState != 3);
  window_.SetItem("FileSaveMenu", true);
  // A new edit ends the redo chain: the redo file is set aside for delayed deletion and Redo is
  // switched off.
  docs_.Peaks().DeleteLater(ed::SetAside(record.RedoFile));
  window_.SetItem("EditRedoMenu", false);
  // Export is switched off only when both the file information and the display show no audio.
  if (record.Info.durationMs == 0 && d->TotalSamples() == 0) window_.SetItem("FileExportMenu", false);
  return true;
}

// ---- edit commands ----------------------------------------------------------------------------

namespace {
struct Range {
  uint32_t lo, hi;
  bool empty() const { return lo == hi; }
};
// A selection can be dragged either way, so its ends are ordered: start 900 and end 200 give {200,
// 900}.
Range SelectionOf(const TARL32WaveDisplay* d) {
  return {std::min(d->SelectionStartPos(), d->SelectionEndPos()), std::max(d->SelectionStartPos(), d->SelectionEndPos())};
}
// Asks for the target file of a Copy or Cut to file. Cancelling returns false before any work
// starts.
bool AskWaveFile(std::string& path) {
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::SaveFile;
  request.title = "Save Selection";
  request.filter = "Wave Files (*.wav)";
  request.defaultExtension = "wav";
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return false;
  path = answer.paths.front();
  return true;
}
}  // namespace

bool TEditorEditing::EditableSelection(uint32_t& lo, uint32_t& hi) {
  // EnsureEditable runs before the selection is read. lo and hi are set even when the selection is
  // empty, but false is returned then.
  if (!docs_.EnsureEditable(true)) return false;
  const Range sel = SelectionOf(docs_.CurrentFile()->Display);
  lo = sel.lo;
  hi = sel.hi;
  return !sel.empty();
}

void TEditorEditing::Cut(bool toFile) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  std::string clip;
  // Cut to file writes the clip to the chosen file instead of the editor's clipboard.
  if (toFile && !AskWaveFile(clip)) return;
  const std::string output = docs_.NewTempFile();
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  // The display's peaks without the range are worked out while the engine cuts the file.
  docs_.CurrentFile()->Display->PrepareSampleRangeRemoval(sel.lo, sel.hi);
  const int code = RunEngineEdit(
      [&](eng::EditHandle* h) {
        return toFile ? eng::AudioCutInFile(ws.c_str(), sel.lo, sel.hi, 1, h, 0, clip.c_str(), output.c_str())
                      : eng::AudioCut(ws.c_str(), sel.lo, sel.hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Cut..."));
  if (code != 0) {
    // A failed engine run drops the prepared removal, so the display keeps the range.
    docs_.CurrentFile()->Display->DropPreparedRemoval();
    arl::editor::RemoveFile(output);
    return;
  }
  // Only a cut into the clipboard updates the clip size, and Paste is enabled only when the
  // workspace really changed.
  if (!toFile) RememberClip(sel.hi - sel.lo);
  if (ApplyResult(output, true, sel.lo, sel.hi, sel.lo) && !toFile) window_.SetItem("EditPasteMenu", true);
}

void TEditorEditing::RememberClip(uint32_t frames) {
  clipFrames_ = frames;
  // The source's block align is kept, so PasteFits can estimate the size when pasting into a file
  // of another format.
  clipAlign_ = docs_.CurrentFile()->Format.blockAlign;
}

bool TEditorEditing::PasteFits() {
  const TLoadedFilesInfoStruct& record = *docs_.CurrentFile();
  // The clipboard's samples take the workspace's format; the larger frame size counts.
  const uint64_t added = clipFrames_ * std::max<uint64_t>(clipAlign_, record.Format.blockAlign);
  if (ed::WaveGrowthFits(ed::FileSizeOf(record.WorkspaceFile), added)) return true;
  arl::ShowText(ed::kWaveTooLargeText, arl::kAppTitle, arl::PromptIcon::Error);
  return false;
}

void TEditorEditing::Copy(bool toFile) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  std::string clip;
  if (toFile && !AskWaveFile(clip)) return;
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  const int code = RunEngineEdit(
      [&](eng::EditHandle* h) {
        return toFile ? eng::AudioCopyInFile(ws.c_str(), sel.lo, sel.hi, 1, h, 0, clip.c_str())
                      : eng::AudioCopy(ws.c_str(), sel.lo, sel.hi, 1, h, 0);
      },
      QStringLiteral("Copy..."));
  if (code != 0) {
    // A failed copy disables Paste. A copy to a file leaves Paste as it was.
    window_.SetItem("EditPasteMenu", false);
  } else if (!toFile) {
    RememberClip(sel.hi - sel.lo);
    window_.SetItem("EditPasteMenu", true);
  }
}

void TEditorEditing::Paste() {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  if (!docs_.EnsureEditable(true)) return;
  TARL32WaveDisplay* d = docs_.CurrentFile()->Display;
  const Range sel = SelectionOf(d);
  // Paste goes in at the selection's end, or else at the read position capped to 32 bits.
  const uint32_t position = sel.empty() ? static_cast<uint32_t>(std::min<uint64_t>(view_.ReadPosition(1), UINT32_MAX)) : sel.hi;
  if (!PasteFits()) return;
  const std::string output = docs_.NewTempFile();
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  int code = RunEngineEdit(
      [&](eng::EditHandle* h) { return eng::AudioPasteEx(ws.c_str(), position, 1, h, 0, nullptr, output.c_str()); },
      QStringLiteral("Paste..."));
  if (code != 0) {
    arl::editor::RemoveFile(output);
    return;
  }
  TLoadedFilesInfoStruct& record = *docs_.CurrentFile();
  const bool wasMax = d->ZoomLevel() >= d->MaxZoomLevel();
  const uint32_t zoom = d->ZoomLevel();
  const uint32_t left = d->LeftSamplePos();
  std::string discarded;
  // The commit works as in ApplyResult, but the display is rebuilt below instead of having a range
  // removed.
  code = ed::CommitEditOutput(record.WorkspaceFile, record.UndoFile, output, discarded);
  docs_.Peaks().DeleteLater(discarded);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    arl::editor::RemoveFile(output);
    return;
  }
  window_.SetItem("EditUndoMenu", true);
  docs_.Peaks().PointAtWorkspace(record);
  // Inserting at sel.hi leaves the original selection at lo..hi in front of the pasted audio. The
  // result of this clearing step is not checked.
  if (!sel.empty()) {
    // The pasted audio replaces the selection: clear the selected range in place.
    RunEngineEdit(
        [&](eng::EditHandle* h) { return eng::AudioClear(ws.c_str(), sel.lo, sel.hi, 1, h, 0, nullptr); },
        QStringLiteral("Preparing..."));
  }
  docs_.Peaks().BuildPeaks(d, record.WorkspaceFile, false, QStringLiteral("Building Peaks..."), true);
  if (d->TotalSamples() > 0) d->DrawWaveform(wasMax ? d->MaxZoomLevel() : zoom, left);
  docs_.Peaks().ShowOverview(record, record.WorkspaceFile, false);
  // The caret lands at the insert point, the start of the pasted audio.
  ShowNewContent(record, position);
  docs_.RefreshControlState();
  docs_.Peaks().DeleteLater(ed::SetAside(record.RedoFile));
  window_.SetItem("EditRedoMenu", false);
}

void TEditorEditing::Clear() {
  // Clear removes the range from the display's peaks.
  EditSelectionInto(
      [](const std::string& ws, uint32_t lo, uint32_t hi, eng::EditHandle* h, const std::string& output) {
        return eng::AudioClear(ws.c_str(), lo, hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Clear..."), true);
}

void TEditorEditing::Crop() {
  // Crop keeps only the selection, so the peaks are rebuilt rather than having a range removed.
  EditSelectionInto(
      [](const std::string& ws, uint32_t lo, uint32_t hi, eng::EditHandle* h, const std::string& output) {
        return eng::AudioCrop(ws.c_str(), lo, hi, 1, h, 0, output.c_str());
      },
      QStringLiteral("Crop..."), false);
}

// This is the shared path for Clear and Crop: EnsureEditable is checked, a non-empty selection is
// required, the engine writes `output`, and ApplyResult commits it with the caret at lo.
void TEditorEditing::EditSelectionInto(const SelectionEdit& operation, const QString& caption, bool removesRange) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  Range sel{};
  if (!EditableSelection(sel.lo, sel.hi)) return;
  const std::string output = docs_.NewTempFile();
  const std::string ws = docs_.CurrentFile()->WorkspaceFile;
  if (removesRange) docs_.CurrentFile()->Display->PrepareSampleRangeRemoval(sel.lo, sel.hi);
  const int code = RunEngineEdit([&](eng::EditHandle* h) { return operation(ws, sel.lo, sel.hi, h, output); }, caption);
  if (code != 0) {
    docs_.CurrentFile()->Display->DropPreparedRemoval();
    arl::editor::RemoveFile(output);
    return;
  }
  ApplyResult(output, removesRange, sel.lo, sel.hi, sel.lo);
}

void TEditorEditing::AfterUndoRedo(uint64_t position) {
  TLoadedFilesInfoStruct& record = *docs_.CurrentFile();
  TARL32WaveDisplay* d = record.Display;
  docs_.Peaks().RebuildViews(record, true, true);
  d->SelectNone();
  // The position was read before the swap and is clamped to the new length. For example, 8000
  // becomes 6000 after an undo to a 6000-sample file.
  d->SetCaretPositionBySamples(static_cast<uint32_t>(std::min<uint64_t>(position, d->TotalSamples())));
  view_.ShowPosition(d->CaretPositionBySamples(), 1);
  view_.SyncScale();
  view_.SyncOverviewFrame();
  docs_.Peaks().ReadInfo(record, record.WorkspaceFile, true);
  docs_.UpdateStatus();
  docs_.RefreshControlState();
}

void TEditorEditing::Undo() { SwapUndoRedo(true); }

void TEditorEditing::Redo() { SwapUndoRedo(false); }

void TEditorEditing::SwapUndoRedo(bool undo) {
  if (!EditAllowed()) return;
  arl::AppBusyScope busy;
  // An empty history file means there is no step to take.
  if (!docs_.EnsureEditable(true) || ed::FileSizeOf(undo ? docs_.CurrentFile()->UndoFile : docs_.CurrentFile()->RedoFile) == 0) return;
  // The read position is taken before the swap, because the swap changes the file it refers to.
  const uint64_t position = view_.ReadPosition(1);
  const auto swap = undo ? ed::UndoFiles : ed::RedoFiles;
  const int code = swap(docs_.CurrentFile()->WorkspaceFile, docs_.CurrentFile()->UndoFile, docs_.CurrentFile()->RedoFile);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    return;
  }
  AfterUndoRedo(position);
  // History is one step deep: after Undo only Redo is offered, and after Redo only Undo.
  window_.SetItem("EditUndoMenu", !undo);
  window_.SetItem("EditRedoMenu", undo);
}

void TEditorEditing::SelectAll() {
  // Selecting all or none does nothing when no file is open.
  if (docs_.CurrentFile() != nullptr) docs_.CurrentFile()->Display->SelectAll();
}
void TEditorEditing::SelectNone() {
  if (docs_.CurrentFile() != nullptr) docs_.CurrentFile()->Display->SelectNone();
}
