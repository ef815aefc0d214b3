// New files: File > New (an empty file in the format chosen in "Choose Format"), adopting a
// finished file as a new open file (an import, a recording, a conversion), File > Import > From WMA.
#include "EditorDocuments.h"

#include <QWidget>

#include <filesystem>
#include <system_error>

#include "AppBusy.h"
#include "EditorLogic.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "ImportFromWma.h"
#include "ResultCodes.h"
#include "WaveFile.h"
#include "WmatoWaveForm.h"
#include "display/Overview.h"
#include "display/WaveDisplay.h"

namespace ed = arl::editor;
using arl::editor::Q;

// Refused while recording. The format comes from the "Choose Format" hook, and cancelling it
// returns kCancelled with no record made.
int TEditorDocuments::FileNew() {
  if (window_.IsRecording) return arl::kCancelled;
  arl::AppBusyScope busy;
  arl::RecordingFormat format;
  if (!hooks_.chooseRecordingFormat(format)) {
    window_.SetItem("FileExportMenu", false);
    return arl::kCancelled;
  }
  std::string name = ed::UntitledName(UntitledCount + 1);
  TLoadedFilesInfoStruct* record = CreateRecord(name, nullptr);
  record->WorkspaceFile = NewTempFile();
  // An empty temp name gives code 160 instead of a file. The undo and redo names are still taken,
  // so the failure branch below removes all three.
  int code = record->WorkspaceFile.empty()
                 ? 160
                 : arl::CreateEmptyWaveFile(record->WorkspaceFile, format.rate, format.bits, format.channels);
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  // On failure the last entry of files_, the record CreateRecord just made, is dropped before the
  // message is shown. UntitledCount is not advanced, so the next attempt uses the same untitled
  // number.
  if (code != 0) {
    arl::editor::RemoveFile(record->WorkspaceFile);
    arl::editor::RemoveFile(record->UndoFile);
    arl::editor::RemoveFile(record->RedoFile);
    files_.pop_back();
    arl::ShowErrorMessage(code);
    return code;
  }
  record->ModificationState = 3;
  record->WorkspaceState = 3;
  CreateControls(*record);
  record->Display->LoadWaveFile(Q(record->WorkspaceFile));
  record->Overview->LoadWaveFile(Q(record->WorkspaceFile));
  // Info is filled from the chosen format, not read from the file, so durationMs stays 0.
  // RecordingFormatButton relies on that zero to treat the file as still empty.
  record->Info = {};
  record->Info.sampleRate = format.rate;
  record->Info.bitsPerSample = format.bits;
  record->Info.channels = format.channels;
  record->Format = arl::WaveFormat::Pcm(format.rate, format.bits, format.channels);
  MakeCurrent(record);
  LayoutButtons();
  // Advanced only on success, so UntitledName(UntitledCount + 1) used above matches the count kept
  // afterwards.
  ++UntitledCount;
  window_.SetItem("songInfoMenu", true);
  window_.SetItem("songInfoButton", true);
  window_.SetControlState(2);
  window_.SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  window_.SetItem("FileExportMenu", false);
  if (window_.IsPlaying) hooks_.stopPlayback();
  return arl::kOk;
}

// The given wave file becomes the workspace as it is, with no copy made. Only fresh undo and redo
// names are created. The views are built with the cache not used and the zoom reset, and the
// format is read with errors shown.
int TEditorDocuments::AdoptFile(const std::string& waveFile, const std::string& displayName) {
  const std::string name = displayName.empty() ? ed::UntitledName(UntitledCount + 1) : displayName;
  // CreateRecord or CreateControls may change current_, so it is kept here to be restored if the
  // adoption fails.
  TLoadedFilesInfoStruct* previous = current_;
  TLoadedFilesInfoStruct* record = CreateRecord(name, nullptr);
  record->WorkspaceFile = waveFile;
  record->UndoFile = NewTempFile();
  record->RedoFile = NewTempFile();
  record->ModificationState = 3;
  record->WorkspaceState = 3;
  CreateControls(*record);
  int code = peaks_.RebuildViews(*record, false, true);
  if (code == 0) code = peaks_.ReadInfo(*record, waveFile, true);
  // On failure the undo and redo names are removed and the record is destroyed, but waveFile
  // itself is left in place.
  if (code != 0) {
    arl::editor::RemoveFile(record->UndoFile);
    arl::editor::RemoveFile(record->RedoFile);
    for (std::size_t i = 0; i < files_.size(); ++i)
      if (files_[i].get() == record) DestroyRecord(i);
    current_ = previous;
    return code;
  }
  // The untitled counter moves only when the untitled name was actually used.
  if (displayName.empty()) ++UntitledCount;
  record->Tags = arl::ReadWaveSongTags(waveFile);
  MakeCurrent(record);
  LayoutButtons();
  window_.SetControlState(7);
  hooks_.selectionChanged(0, 0);
  window_.SetItem("FileSaveMenu", true);
  window_.SetItem("EditPasteMenu", arl::engine::AudioEditCanPaste() != 0);
  window_.SetItem("songInfoMenu", true);
  window_.SetItem("songInfoButton", true);
  return arl::kOk;
}

// ---- import -----------------------------------------------------------------------------------

void TEditorDocuments::ImportFromWma() {
  arl::WmaImportHooks hooks;
  hooks.isRecording = [this] { return window_.IsRecording; };
  hooks.stopPlayback = [this] { hooks_.stopPlayback(); };
  hooks.setBusy = [](bool busy) { arl::SetAppBusy(busy); };
  // An empty display name makes the adopted file an untitled one. WaveformBase is hidden only when
  // the adoption succeeded.
  hooks.openAsNewFile = [this](const std::string& wav) {
    if (AdoptFile(wav, std::string()) == arl::kOk) window_.Control("WaveformBase")->hide();
  };
  hooks.tempFolder = workFolder_;
  // The form is made once, parented to the window's widget, and kept for later imports.
  if (wmaForm_ == nullptr) wmaForm_ = new TWmatoWaveForm(window_.Widget());
  arl::ImportFromWma(*wmaForm_, hooks);
}
