// Exports of the open files: File > Export > To WMA and To Real Audio, File > Batch Export, and
// Tools > Split File Into Tracks (the separate splitter program gets the saved file).
#include "EditorDocuments.h"

#include <QWidget>

#include "AppBusy.h"
#include "BatchExport.h"
#include "BatchProcessParamSelectionForm.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "ExportToRealAudio.h"
#include "SongTags.h"
#include "SplitFileIntoTracks.h"
#include "WMAExportForm.h"
#include "WMAExportFormForBurn.h"
#include "WaveToMp3ConversionForm.h"

// The workspace is exported once it is ready (WorkspaceState 3) or when the file is new
// (ModificationState 3); in every other case the opened file itself is exported.
std::string TEditorDocuments::ExportSource(const TLoadedFilesInfoStruct& record) {
  return record.WorkspaceState == 3 || record.ModificationState == 3 ? record.WorkspaceFile : record.Path;
}

void TEditorDocuments::ExportToWma() {
  arl::WmaExportHooks hooks;
  hooks.hasCurrentFile = [this] { return current_ != nullptr; };
  hooks.isRecording = [this] { return window_.IsRecording; };
  hooks.stopPlayback = [this] { hooks_.stopPlayback(); };
  hooks.setBusy = [](bool busy) { arl::SetAppBusy(busy); };
  hooks.openedPath = [this] { return current_->Path; };
  hooks.source = [this] { return ExportSource(*current_); };
  // The form is created on first use, parented to the window, and reused for later exports.
  if (wmaExportForm_ == nullptr) wmaExportForm_ = new TWMAExportForm(window_.Widget());
  arl::ExportCurrentFileToWma(*wmaExportForm_, hooks);
}

void TEditorDocuments::ExportToRealAudio() {
  arl::RealAudioExportHooks hooks;
  hooks.hasCurrentFile = [this] { return current_ != nullptr; };
  hooks.isRecording = [this] { return window_.IsRecording; };
  hooks.stopPlayback = [this] { hooks_.stopPlayback(); };
  hooks.setBusy = [](bool busy) { arl::SetAppBusy(busy); };
  hooks.openedPath = [this] { return current_->Path; };
  // Real Audio first needs a WAV copy of the export source, made under a progress dialog; any
  // failure code is shown here and reported as false.
  hooks.copyWorkspaceTo = [this](const std::string& wavPath) {
    const int code = CopyWithProgress(ExportSource(*current_), wavPath, QStringLiteral("Preparing the WAV file..."));
    if (code != 0) arl::ShowErrorMessage(code);
    return code == 0;
  };
  hooks.owner = window_.Widget();
  arl::ExportCurrentFileToRealAudio(hooks);
}

void TEditorDocuments::BatchExport() {
  // Does nothing when there are no files or while recording. Playback is stopped and the app stays
  // busy for the whole batch.
  if (files_.empty() || window_.IsRecording) return;
  hooks_.stopPlayback();
  arl::AppBusyScope busy;
  arl::BatchHooks hooks;
  // The list is built when the batch asks for it, in files_ order, so the indexes passed back to
  // makeCurrent, writeTags and becomeMp3 index files_ directly.
  hooks.files = [this] {
    std::vector<arl::BatchFile> files;
    for (const auto& r : files_)
      files.push_back({r->Path, ExportSource(*r), r->Format.channels, r->Format.samplesPerSec, r->Format.bitsPerSample});
    return files;
  };
  hooks.currentIndex = [this] { return CurrentIndex(); };
  hooks.makeCurrent = [this](int index) { SelectFile(index, false); };
  hooks.editSongInfo = [this](int) { EditSongInfo(); };
  hooks.writeTags = [this](int index, const std::string& mp3) {
    return arl::WriteMp3SongTags(mp3, files_[static_cast<std::size_t>(index)]->Tags) == 0;
  };
  // After a file is exported to MP3, its record points at the MP3. The bit rate is 0 when not
  // positive, and ModificationState 2 marks it as saved, with no pending song-info change; its
  // button and the controls then follow.
  hooks.becomeMp3 = [this](int index, const std::string& mp3, int bitRate) {
    TLoadedFilesInfoStruct& record = *files_[static_cast<std::size_t>(index)];
    record.Path = mp3;
    record.FileType = arl::kSongFileMp3;
    record.Mp3BitRate = bitRate > 0 ? static_cast<uint32_t>(bitRate) : 0;
    record.ModificationState = 2;
    record.SongInfoChanged = false;
    ShowNewName(record);
    RefreshControlState();
  };
  hooks.tempFolder = workFolder_;
  if (batchForm_ == nullptr) batchForm_ = new TBatchProcessParamSelectionForm(window_.Widget());
  if (wmaBatchForm_ == nullptr) wmaBatchForm_ = new TWMAExportFormForBurn(window_.Widget());
  TWaveToMP3ConversionForm mp3(window_.Widget());
  arl::BatchExport(*batchForm_, mp3, *wmaBatchForm_, hooks);
  // The status bar is refreshed because records may have been repointed during the batch.
  UpdateStatus();
}

void TEditorDocuments::SplitFileIntoTracks() {
  arl::SplitterHooks hooks;
  hooks.hasCurrentFile = [this] { return current_ != nullptr; };
  hooks.isMp3 = [this] { return current_->FileType == arl::kSongFileMp3; };
  // Per these hooks, ModificationState 1 is a modified file and 3 a new one.
  hooks.isModified = [this] { return current_ != nullptr && current_->ModificationState == 1; };
  hooks.isNew = [this] { return current_ != nullptr && current_->ModificationState == 3; };
  hooks.fullPath = [this] { return current_->Path; };
  hooks.stopRecording = [this] {
    if (window_.IsRecording && hooks_.stopRecording) hooks_.stopRecording();
  };
  // The splitter saves through SaveCurrent in mode 1.
  hooks.save = [this] { SaveCurrent(1); };
  arl::SplitFileIntoTracks(hooks);
}
