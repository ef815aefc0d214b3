// Closing, saving (WAV and MP3, the song information written into the finished copy), Save As,
// Revert, the song-information dialog and the copy-with-progress service.
#include "EditorDocuments.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "AppBusy.h"
#include "EditorLogic.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "Mp3Wav.h"
#include "Mp3ToWaveForm.h"
#include "ProgressBarForm.h"
#include "ResultCodes.h"
#include "StatusBarText.h"
#include "SongInfoForm.h"
#include "TempFiles.h"
#include "WaveToMp3ConversionForm.h"
#include "widgets/ARL32RectBtnEx.h"

namespace ed = arl::editor;
namespace fs = std::filesystem;
using arl::editor::Q;
using arl::editor::S;

// ---- closing ----------------------------------------------------------------------------------

int TEditorDocuments::CloseFile(int index) {
  if (index < 0 || index >= static_cast<int>(files_.size())) {
    arl::ShowErrorMessage(143);
    return 143;
  }
  TLoadedFilesInfoStruct& record = *files_[static_cast<std::size_t>(index)];
  // This is taken before the record is destroyed, because afterwards its address identifies
  // nothing. It decides whether playback stops and whether another file must be selected.
  const bool wasCurrent = &record == current_;
  // The question is asked only for a modified file (state 1), or for a state-3 file that has some
  // duration, so an empty state-3 file closes without asking. Yes saves in mode 1, No closes and
  // drops the changes, and Cancel keeps the file open.
  if (record.ModificationState == 1 || (record.ModificationState == 3 && record.Info.durationMs > 0)) {
    const arl::PromptAnswer answer =
        arl::AskMessage(427, {arl::FileNameOnly(record.Path)}, arl::PromptIcon::Warning, arl::PromptButtons::YesNoCancel);
    if (answer == arl::PromptAnswer::Cancel) return arl::kCancelled;
    if (answer == arl::PromptAnswer::Yes) {
      const int code = SaveFile(record, 1);
      // A cancelled save keeps the file open with no further message. Any other failure is shown
      // once and also keeps the file open.
      if (code == arl::kCancelled) return code;
      if (code != 0) {
        arl::ShowErrorMessage(code);
        return code;
      }
    }
  }
  CancelWorkspaceCopy(record);
  if (window_.IsPlaying && wasCurrent) hooks_.stopPlayback();
  // The function waits for pending peak files, so the workspace .vtp is complete before it is
  // removed or moved below.
  peaks_.WaitForPeakFiles();
  const std::string workspacePeaks = arl::SwapExtension(record.WorkspaceFile, "vtp");
  std::error_code ec;
  // Only an unchanged file (state 2) keeps its workspace peaks: they move beside the user's file
  // as its .vtp. For every other state the peaks describe content that the saved file lacks, so
  // they are deleted.
  if (record.ModificationState != 2) {
    arl::editor::RemoveFile(workspacePeaks);
  } else if (fs::exists(workspacePeaks, ec)) {
    const std::string userPeaks = arl::SwapExtension(record.Path, "vtp");
    if (ed::MoveFileReplacing(workspacePeaks, userPeaks)) {
      // The moved peaks take the audio file's modification time, in the same way that peaks
      // written after an edit take the workspace's time. If either time call fails, the peaks keep
      // their own time.
      const auto t = fs::last_write_time(record.Path, ec);
      if (!ec) fs::last_write_time(userPeaks, t, ec);
    }
  }
  peaks_.DeleteLater(record.WorkspaceFile);
  peaks_.DeleteLater(record.UndoFile);
  peaks_.DeleteLater(record.RedoFile);
  // From here on `record` must not be used; only `index`, `wasCurrent` and the list remain.
  DestroyRecord(static_cast<std::size_t>(index));
  // Song information stays reachable only while at least one file is open.
  window_.SetItem("songInfoMenu", !files_.empty());
  window_.SetItem("songInfoButton", !files_.empty());
  if (wasCurrent) {
    if (!files_.empty()) {
      // Closing the current file selects the last file in the list. Closing any other file leaves
      // the selection as it was.
      SelectFile(static_cast<int>(files_.size()) - 1, false);
    } else {
      // current_ is cleared before showCurrent, so the read-outs have no record to show.
      current_ = nullptr;
      window_.Control("WaveformBase")->show();
      hooks_.showCurrent();  // empty read-outs and status bar, the time scale reset
      UpdateCaption();
      window_.SetControlState(1);
    }
  }
  LayoutButtons();
  return arl::kOk;
}

bool TEditorDocuments::CloseAll() {
  // Files close from the end, so each index stays valid. The loop stops at the first file that
  // does not close (Cancel or a failed save) and returns false, which leaves that file and all
  // earlier ones open.
  while (!files_.empty()) {
    if (CloseFile(static_cast<int>(files_.size()) - 1) != arl::kOk) return false;
  }
  return true;
}

// ---- saving -----------------------------------------------------------------------------------

namespace {

// Encodes `source` into `target` through the MP3 export dialog without ever leaving a partial
// file at `target`: the encoder writes a new file in the same folder, which replaces `target`
// only when the encoding finished. 0, or 129 when cancelled or failed.
int EncodeMp3Safely(QWidget* owner, const std::string& source, const std::string& target, const std::string& mode,
                    int bitRate, int& usedBitRate, const std::string& workFolder, arl::SongTags& tags) {
  // The partial file is made in the target's folder so the final rename stays in one folder. A
  // bare file name uses the current folder.
  const fs::path folder = fs::path(target).has_parent_path() ? fs::path(target).parent_path() : fs::path(".");
  std::string partial = arl::CreateTempFile(folder.string(), arl::kTempPrefixEditor);
  // If the target folder can't hold a temporary file, the work folder is used. Should the rename
  // from there fail, that case takes the cleanup path below.
  if (partial.empty()) partial = arl::CreateTempFile(workFolder, arl::kTempPrefixEditor);
  if (partial.empty()) return arl::kCancelled;
  TWaveToMP3ConversionForm encoder(owner);
  // Starts as cancelled, so a failed Prepare is handled like a cancel. Show's result decides it
  // otherwise.
  bool cancelled = true;
  if (encoder.Prepare(source, partial) == 0) cancelled = encoder.Show(mode, bitRate);
  std::error_code ec;
  // An output that exists but is empty counts as not written.
  bool written = !cancelled && fs::exists(partial, ec) && fs::file_size(partial, ec) > 0;
  // Tags go into the partial file before it takes the target's place, so the target never gets an
  // untagged encoding. A tag failure shows its own message and throws the encoding away.
  if (written && !tags.empty() && arl::WriteMp3SongTags(partial, tags) != 0) {
    arl::ShowSongTagError(arl::kSongTagNotSaved);
    written = false;
  }
  // std::filesystem::rename replaces an existing file at `target`.
  if (written) fs::rename(partial, target, ec);
  if (!written || ec) {
    // Remove the partial output; an encoder still closing it may hold it for a moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(60000);
    // Removal is retried every 50 ms for up to 60 s. After that the partial file is left in place,
    // and every failure path still returns kCancelled, so the caller shows no second message.
    while (fs::exists(partial, ec) && !fs::remove(partial, ec) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return arl::kCancelled;
  }
  // The encoder's rate is kept only as a fallback for SaveFile, used when the written file's rate
  // can't be read.
  usedBitRate = encoder.LastBitrate();
  return 0;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  // The comparison ignores case, so "song.MP3" already counts as having the ".mp3" suffix.
  return QString::fromLocal8Bit(text.c_str()).endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

}  // namespace

int TEditorDocuments::SaveFile(TLoadedFilesInfoStruct& record, int mode) {
  // Mode 1 on an unchanged file only rewrites the song information into the user's file in place.
  // If the tags did not change, there is nothing to write.
  if (mode == 1 && record.ModificationState == 2) {
    if (!record.SongInfoChanged) return arl::kOk;
    const int tagCode = arl::WriteSongTags(record.Path, record.FileType, record.Tags);
    // The flag is cleared only on success, so a failed tag write is tried again on the next save.
    if (tagCode == 0) record.SongInfoChanged = false;
    if (tagCode == arl::kSongTagNotSaved) {
      arl::ShowSongTagError(tagCode);
      // Returning kCancelled after the message keeps SaveCurrent and CloseFile from showing a
      // second one.
      return arl::kCancelled;  // shown already
    }
    return tagCode;
  }
  arl::AppBusyScope busy;
  // Save As offers the song-information dialog first. Its edits land in record.Tags and are
  // written into the new copy below.
  if (mode == 2 && arl::ShowText("Do you want to enter/modify song information?", "Song Information",
                                 arl::PromptIcon::Question, arl::PromptButtons::YesNo) == arl::PromptAnswer::Yes) {
    TSongInfoForm dialog(window_.Widget());
    if (dialog.Execute(record.Path, record.Tags, record.ModificationState) == QDialog::Accepted && dialog.modified())
      record.SongInfoChanged = true;
  }
  std::string source = record.Path;
  // The workspace is the source when WorkspaceState or ModificationState is 3, or when the current
  // file's WorkspaceState is 1 and EnsureEditable succeeds. Otherwise the user's file itself is
  // copied.
  if (record.WorkspaceState == 3 || record.ModificationState == 3) {
    source = record.WorkspaceFile;
  } else if (record.WorkspaceState == 1 && &record == current_ && EnsureEditable(true)) {
    source = record.WorkspaceFile;
  }
  std::string target = record.Path;
  bool mp3 = record.FileType == 2;
  // Save As, and every state-3 record, asks for a target. Any other save overwrites record.Path
  // and keeps its file type.
  if (mode == 2 || record.ModificationState == 3) {
    arl::FileDialogRequest request;
    request.kind = arl::FileDialogKind::SaveFile;
    request.title = "Save As";
    request.fileName = S(QFileInfo(Q(record.Path)).completeBaseName());
    request.folder = S(QFileInfo(Q(record.Path)).absolutePath());
    request.filter = "Wave Files (*.wav);;MP3 Files (*.mp3)";
    request.defaultExtension = "wav";
    const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
    if (!answer.accepted || answer.paths.empty()) return arl::kCancelled;
    target = answer.paths.front();
    // Filter index 1 is the MP3 filter and any other index means WAV. A missing extension is
    // added: "song" with the MP3 filter becomes "song.mp3".
    mp3 = answer.filterIndex == 1;
    if (mp3 && !EndsWithNoCase(target, ".mp3")) target += ".mp3";
    if (!mp3 && !EndsWithNoCase(target, ".wav")) target += ".wav";
    // Another open file's own path would then belong to two records (and be overwritten under
    // the other one's workspace): refused.
    for (const auto& other : files_) {
      // A record's own path is accepted, since saving onto itself replaces only its own file.
      if (other.get() != &record && ed::SamePath(other->Path, target)) {
        arl::ShowText("Error : The file " + target +
                          " is open in the editor. Please close it first or save under another name.",
                      arl::kAppTitle, arl::PromptIcon::Error);
        return arl::kCancelled;
      }
    }
  }
  if (mp3) {
    int used = 0;
    // "SaveAs" is passed only for Save As on a record not in state 3. The stored bit rate is
    // rounded to the nearest rate the encoder offers.
    const int code = EncodeMp3Safely(window_.Widget(), source, target, mode == 2 && record.ModificationState != 3 ? "SaveAs" : "Save",
                                      static_cast<int>(ed::NearestMp3BitRate(record.Mp3BitRate)), used, workFolder_,
                                      record.Tags);
    if (code != 0) return code;
    record.Path = target;
    record.FileType = 2;
    // The rate read back from the written file wins. The encoder's rate is used only when that
    // read gives 0 or less.
    const int kbps = arl::mp3wav::GetBitRateOfMp3File(target.c_str());
    record.Mp3BitRate = kbps > 0 ? static_cast<uint32_t>(kbps) : static_cast<uint32_t>(used);
    // After a save the record names the new file and counts as unchanged.
    record.ModificationState = 2;
    record.SongInfoChanged = false;
    return arl::kOk;
  }
  arl::SongTags& tags = record.Tags;
  int tagCode = 0;
  // The finish callback writes the tags into the finished copy before it replaces the target. It
  // keeps its own code in tagCode, so a tag failure can be told apart from a copy failure.
  const int code = CopyWithProgress(source, target, QStringLiteral("Saving wave file..."),
                                    [&tags, &tagCode](const std::string& copy) {
                                      if (tags.empty()) return 0;
                                      tagCode = arl::WriteWaveSongTags(copy, tags);
                                      return tagCode;
                                    });
  // The checks run in order: cancel first, then a tag code as it is, then any other copy failure
  // reported as 146.
  if (code == arl::kCancelled) return arl::kCancelled;
  if (tagCode != 0) return tagCode;
  if (code != 0) return 146;
  record.Path = target;
  record.FileType = 1;
  record.ModificationState = 2;
  record.SongInfoChanged = false;
  return arl::kOk;
}

void TEditorDocuments::SaveCurrent(int mode) {
  if (current_ == nullptr) return;
  // The old path is kept so that a save under a new name can update the button, window list,
  // caption and recent files.
  const std::string before = current_->Path;
  const int code = SaveFile(*current_, mode);
  if (code == arl::kCancelled) return;
  if (code != arl::kOk) {
    arl::ShowErrorMessage(code);
    return;
  }
  if (before != current_->Path) ShowNewName(*current_);
  // After a save the file becomes the new base. Save, Revert, Undo and Redo are switched off, and
  // both history files are emptied.
  for (const char* item : {"FileSaveMenu", "FileRevertMenu", "EditUndoMenu", "EditRedoMenu"}) window_.SetItem(item, false);
  ed::MakeEmpty(current_->UndoFile);
  ed::MakeEmpty(current_->RedoFile);
  UpdateStatus();
}

// The tab button, the window-menu entry and the caption all show the new name, and the path joins
// the recent list.
void TEditorDocuments::ShowNewName(TLoadedFilesInfoStruct& record) {
  const QString name = Q(arl::FileNameOnly(record.Path));
  record.Button->SetCaption(name);
  record.Button->SetHint(Q(record.Path));
  record.WindowItem->setText(name);
  UpdateCaption();
  AddRecent(record.Path);
}

void TEditorDocuments::Revert() {
  // Only a modified file (state 1) can be reverted, and never while playing or recording.
  if (current_ == nullptr || current_->ModificationState != 1 || window_.IsPlaying || window_.IsRecording) return;
  arl::AppBusyScope busy;
  TLoadedFilesInfoStruct& record = *current_;
  // The saved file is brought back into a new temporary file first (an MP3 file decoded again,
  // a WAV file copied); only a whole result takes the workspace's place, and the old workspace
  // comes back should the file not show from the new one.
  const std::string fresh = NewTempFile();
  if (fresh.empty()) {
    arl::ShowErrorMessage(142);
    return;
  }
  if (record.FileType == 2) {
    Tmp3towaveForm decoder(window_.Widget());
    // The decoder shows its own message, so only the temporary file is removed here.
    if (decoder.DecodeMp3(record.Path, fresh, "Reverting the changes...") != 0) {  // its message is shown
      arl::editor::RemoveFile(fresh);
      return;
    }
  } else {
    const int code = CopyWithProgress(record.Path, fresh, QStringLiteral("Reverting the changes..."));
    if (code != arl::kOk) {
      arl::editor::RemoveFile(fresh);
      // A cancelled copy is shown as 129 and every other failure as 142.
      arl::ShowErrorMessage(code == arl::kCancelled ? 129 : 142);
      return;
    }
  }
  // The workspace is moved aside rather than deleted, so any later step can put it back.
  const std::string aside = NewTempFile();
  if (aside.empty() || !ed::MoveFileReplacing(record.WorkspaceFile, aside)) {
    arl::editor::RemoveFile(fresh);
    arl::editor::RemoveFile(aside);
    arl::ShowErrorMessage(142);
    return;
  }
  // If the fresh copy can't take its place, the old workspace is moved back before the error is
  // shown.
  if (!ed::MoveFileReplacing(fresh, record.WorkspaceFile)) {
    ed::MoveFileReplacing(aside, record.WorkspaceFile);
    arl::editor::RemoveFile(fresh);
    arl::ShowErrorMessage(142);
    return;
  }
  // Selecting the current index again with true reloads the record from the new workspace. If that
  // fails, the old workspace returns and is selected again, and the result of that second call is
  // not checked.
  if (const int code = SelectFile(CurrentIndex(), true); code != arl::kOk) {  // its message is shown
    ed::MoveFileReplacing(aside, record.WorkspaceFile);
    SelectFile(CurrentIndex(), true);
    return;
  }
  // The set-aside workspace goes to delayed deletion only once the reverted file shows.
  peaks_.DeleteLater(aside);
  // The reverted file matches the saved one, so it counts as unchanged, and the edit history is
  // dropped as after a save.
  current_->ModificationState = 2;
  for (const char* item : {"FileRevertMenu", "FileSaveMenu", "EditUndoMenu", "EditRedoMenu"}) window_.SetItem(item, false);
  ed::MakeEmpty(current_->UndoFile);
  ed::MakeEmpty(current_->RedoFile);
}

void TEditorDocuments::EditSongInfo() {
  if (current_ == nullptr || window_.IsRecording) return;
  arl::AppBusyScope busy;
  TSongInfoForm dialog(window_.Widget());
  // The state is compared after the dialog, so a state change made alongside the tags also enables
  // Save.
  const int before = current_->ModificationState;
  if (dialog.Execute(current_->Path, current_->Tags, current_->ModificationState) != QDialog::Accepted) return;
  if (dialog.modified()) current_->SongInfoChanged = true;
  // Save is only ever switched on here; cancelling the dialog changes nothing.
  if (current_->SongInfoChanged || current_->ModificationState != before) window_.SetItem("FileSaveMenu", true);
}

int TEditorDocuments::CopyWithProgress(const std::string& source, const std::string& destination, const QString& caption,
                                   const std::function<int(const std::string&)>& finish) {
  struct CopyJob {
    arl::Job job;
    int code = 0;
  };
  // Copying a file onto itself returns 0 at once without copying, and `finish` does not run.
  if (source == destination) return 0;
  const fs::path target(destination);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The copy is written to a partial file in the destination folder. If no temporary file can be
  // made there, the result is 150.
  const std::string partial = arl::CreateTempFile(folder.string(), arl::kTempPrefixEditor);
  if (partial.empty()) return 150;
  // The job is shared by the worker and the poll callback, so it lives as long as either of them.
  auto job = std::make_shared<CopyJob>();
  job->job.Start(arl::JobKind::FileCopy);
  std::thread worker;
  try {
    worker = std::thread([job, source, partial] {
      job->code = ed::CopyFileBlocks(source, partial, job->job);
      // The state is set after the code, so a poll that sees Finished, Cancelled or Failed belongs
      // to a final code.
      job->job.state = job->code == 0 ? arl::JobState::Finished
                                      : (job->code == arl::kCancelled ? arl::JobState::Cancelled : arl::JobState::Failed);
    });
  } catch (const std::system_error&) {
    arl::editor::RemoveFile(partial);
    // If the thread can't be started, the partial file is removed and 154 is returned.
    return 154;
  }
  TProgressBarForm dialog(window_.Widget());
  dialog.Run(caption, true, [job](bool cancel) {
    TProgressBarForm::PollResult r;
    if (cancel) {
      // Cancel only raises the request flag and the error; the copy loop decides when to stop.
      job->job.cancelRequested = true;
      job->job.error = arl::kCancelled;
    }
    r.progress = job->job.progress.load();
    r.state = job->job.state.load();
    return r;
  });
  // The join comes after the dialog, so job->code is final and the partial file is no longer being
  // written.
  worker.join();
  // A Cancel that came after the last block leaves a complete copy, which stands.
  int code = job->code;
  // `finish` runs only on a complete copy, and a non-zero result from it stops the replacement.
  if (code == 0 && finish) code = finish(partial);
  if (code == 0) code = ed::ReplaceWithFinishedCopy(partial, destination);
  // On any failure the partial file is removed.
  if (code != 0) arl::editor::RemoveFile(partial);
  return code;
}
