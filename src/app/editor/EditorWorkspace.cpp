// The workspace of an open file: its copy on a worker (with the posted message when done),
// cancelling it, ensure-editable, and the recent-file list with its menu.
#include "EditorDocuments.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <chrono>
#include <system_error>
#include <thread>

#include "AppBusy.h"
#include "EditorLogic.h"
#include "EditorWindow.h"
#include "ErrorMessage.h"
#include "FileJobs.h"
#include "PostedMessages.h"
#include "ProgressBarForm.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "TempFiles.h"

namespace ed = arl::editor;
using arl::editor::Q;

// ---- recent files -----------------------------------------------------------------------------

std::vector<std::string> TEditorDocuments::RecentFiles() const {
  // The list is read from settings once and cached in recent_; if the store cannot be opened, the
  // cache stays empty but is still marked loaded, so the read is not retried.
  if (!recentLoaded_) {
    arl::SettingsStore store(arl::kGroupSettings);
    recent_.clear();
    if (store.openResult() == arl::kOk)
      for (std::size_t i = 0; i < ed::kRecentFileCount; ++i)
        recent_.push_back(store.ReadString("MRU " + std::to_string(i), std::string()));
    recentLoaded_ = true;
  }
  return recent_;
}

void TEditorDocuments::AddRecent(const std::string& path) {
  // RecentFiles() loads the cache before AddRecentFile merges the path in, and the whole list is
  // then rewritten under the keys MRU 0 to MRU n-1.
  recent_ = ed::AddRecentFile(RecentFiles(), path);
  std::vector<std::pair<std::string, std::string>> values;
  for (std::size_t i = 0; i < recent_.size(); ++i) values.emplace_back("MRU " + std::to_string(i), recent_[i]);
  // The settings file is synced to disk; that waits behind any large write in progress.
  peaks_.Housekeeping([values = std::move(values)] {
    arl::SettingsStore store(arl::kGroupSettings);
    if (store.openResult() == arl::kOk) store.WriteStrings(values);
  });
  RebuildRecentMenu();
}

void TEditorDocuments::RebuildRecentMenu() {
  QMenu* file = window_.Menu("FileMenu");
  QAction* exitItem = window_.Item("FileExitMenu");
  bool after = false;
  // Every action after the exit item is a recent-file entry from an earlier rebuild. deleteLater,
  // not delete, keeps an action alive while its triggered signal may still be handled. If the exit
  // item is absent, nothing is removed.
  for (QAction* a : file->actions()) {
    if (after) {
      file->removeAction(a);
      a->deleteLater();
    }
    if (a == exitItem) after = true;
  }
  const std::vector<std::string> list = RecentFiles();
  // An empty first slot means there are no recent files, so no separator is added. Later empty
  // slots are skipped but keep their index, so the accelerator digit matches the MRU key, e.g. "&2
  // name" for MRU 2.
  if (list.empty() || list[0].empty()) return;
  file->addSeparator();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].empty()) continue;
    QAction* item = file->addAction(QStringLiteral("&%1 %2").arg(i).arg(Q(list[i])));
    item->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    item->setCheckable(true);
    const std::string path = list[i];
    // The path is captured by value, so the action opens the name it was built with even after the
    // list changes.
    connect(item, &QAction::triggered, this, [this, path] {
      if (window_.IsRecording) return;
      hooks_.stopPlayback();
      arl::AppBusyScope busy;
      TLoadedFilesInfoStruct* previous = current_;
      // After a successful open the WaveformBase control is hidden. After a failed one, if the
      // current file changed away from the previous one, the previous one is made current again.
      if (OpenFile(path) == arl::kOk) window_.Control("WaveformBase")->hide();
      else if (previous != nullptr && previous != current_) MakeCurrent(previous);
    });
  }
}

// ---- workspace copy ---------------------------------------------------------------------------

int TEditorDocuments::StartWorkspaceCopy(TLoadedFilesInfoStruct& record, const std::string& source) {
  // The job lives in workspaceJobs_, is found by fileId or by a fresh serial, and is marked
  // started before its thread exists.
  auto job = std::make_unique<WorkspaceJob>();
  job->source = source;
  job->destination = record.WorkspaceFile;
  job->fileId = record.ID;
  job->serial = ++jobSerial_;
  job->job.Start(arl::JobKind::WorkspaceCopy);
  WorkspaceJob* raw = job.get();
  QObject* receiver = window_.Widget();
  try {
    // The worker uses the raw pointer. The job stays in workspaceJobs_ until ForgetJob joins this
    // thread, so the job outlives the worker. A cancelled copy posts nothing; any other end posts
    // kMsgWorkspaceCopied carrying the serial.
    job->thread = std::thread([raw, receiver] {
      const int code = ed::CopyFileBlocks(raw->source, raw->destination, raw->job);
      raw->job.error = code;
      if (code == arl::kCancelled) {
        raw->job.state = arl::JobState::CancelledBeforeStart;
        return;
      }
      raw->job.state = code == 0 ? arl::JobState::Finished : arl::JobState::Failed;
      QCoreApplication::postEvent(receiver, new arl::TArlMessage(arl::kMsgWorkspaceCopied,
                                                                 static_cast<std::intptr_t>(raw->serial)));
    });
  } catch (const std::system_error&) {
    // If the thread cannot be started, the job is dropped with its unique_ptr and 181 is returned.
    return 181;
  }
  workspaceJobs_.push_back(std::move(job));
  return 0;
}

// Returns the first job for the file id, or nullptr when there is none.
TEditorDocuments::WorkspaceJob* TEditorDocuments::JobFor(uint32_t fileId) const {
  for (const auto& j : workspaceJobs_)
    if (j->fileId == fileId) return j.get();
  return nullptr;
}

void TEditorDocuments::ForgetJob(WorkspaceJob* job) {
  // Joining first means the worker no longer touches the job once it is erased and destroyed.
  if (job->thread.joinable()) job->thread.join();
  for (auto it = workspaceJobs_.begin(); it != workspaceJobs_.end(); ++it)
    if (it->get() == job) {
      workspaceJobs_.erase(it);
      return;
    }
}

// The record is looked up by id, because it may have been closed while the copy ran. A failed copy
// sets WorkspaceState 2 and shows the job's error and then 182. A successful one sets 3 and points
// the peaks at the workspace.
void TEditorDocuments::WorkspaceCopied(WorkspaceJob* job) {
  if (job->thread.joinable()) job->thread.join();
  TLoadedFilesInfoStruct* record = FindById(job->fileId);
  if (record != nullptr) {
    if (job->job.error.load() != 0) {
      record->WorkspaceState = 2;
      arl::ShowErrorMessage(job->job.error.load());
      arl::ShowErrorMessage(182);
      if (record == current_) UpdateCaption();
    } else {
      record->WorkspaceState = 3;
      peaks_.PointAtWorkspace(*record);
    }
  }
  ForgetJob(job);
}

void TEditorDocuments::CancelWorkspaceCopy(TLoadedFilesInfoStruct& record) {
  WorkspaceJob* job = JobFor(record.ID);
  if (job == nullptr) return;
  // Once the state leaves Running, the copy loop stops at its next block.
  job->job.state = arl::JobState::Cancelled;
  // Waits at most 5 seconds, polling every 10 ms, for a final state or for the worker to stop with
  // an error. ForgetJob then joins the thread whatever the outcome.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5000);
  while (std::chrono::steady_clock::now() < deadline) {
    const arl::JobState s = job->job.state.load();
    if (s == arl::JobState::Finished || s == arl::JobState::CancelledBeforeStart || s == arl::JobState::Failed) break;
    if (job->thread.joinable() && !job->job.IsRunning() && job->job.error.load() != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A copy that finished before the cancel took effect is kept: state 3, with the peaks on the
  // workspace. Anything else gives state 2.
  const bool copied = job->job.state.load() == arl::JobState::Finished;
  ForgetJob(job);  // a message already posted finds no job and is ignored
  record.WorkspaceState = copied ? 3 : 2;
  if (copied) peaks_.PointAtWorkspace(record);
}

// With `wait` set and the copy still pending (state 1), this shows a progress dialog until the
// copy ends or is cancelled, then reports whether the current file can be edited.
bool TEditorDocuments::EnsureEditable(bool wait) {
  if (current_ == nullptr) return false;
  TLoadedFilesInfoStruct& record = *current_;
  if (record.WorkspaceState == 1 && wait) {
    WorkspaceJob* job = JobFor(record.ID);
    if (job != nullptr) {
      bool cancelled = false;
      TProgressBarForm dialog(window_.Widget());
      const uint64_t serial = job->serial;
      // Each poll looks the job up by serial, since the posted message may have handled and erased
      // it meanwhile. A missing job counts as finished and closes the dialog.
      dialog.Run(QStringLiteral("Preparing file for editing..."), true, [this, serial, &cancelled](bool cancel) {
        TProgressBarForm::PollResult r;
        WorkspaceJob* j = nullptr;
        for (const auto& candidate : workspaceJobs_)
          if (candidate->serial == serial) j = candidate.get();
        if (j == nullptr) {
          r.state = arl::JobState::Finished;
          return r;
        }
        if (cancel) {
          cancelled = true;
          r.state = arl::JobState::Cancelled;
          return r;
        }
        r.progress = j->job.progress.load();
        // Any state other than Running ends the dialog, Failed included.
        r.state = j->job.state.load() == arl::JobState::Running ? arl::JobState::Running : arl::JobState::Finished;
        return r;
      });
      // The job is looked up again because it may have been erased while the dialog ran its event
      // loop.
      job = JobFor(record.ID);
      if (cancelled && job != nullptr) {
        CancelWorkspaceCopy(record);
        UpdateCaption();
      } else if (job != nullptr) {
        // The copy ended; its message may still be queued.
        WorkspaceCopied(job);
      }
    }
  }
  bool ready = false;
  // The file is editable when the copy succeeded (3), or when it failed (2) while
  // ModificationState is 3. A pending copy (1) is not editable.
  switch (record.WorkspaceState) {
    case 3: ready = true; break;
    case 2: ready = record.ModificationState == 3; break;
    default: ready = false; break;
  }
  if (ready) peaks_.PointAtWorkspace(record);
  return ready;
}
