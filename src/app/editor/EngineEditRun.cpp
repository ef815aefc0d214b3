/*
 * Starts an engine edit through the caller's operation. It then records an already finished
 * result, or polls progress under a modal dialog while a waiter thread wakes the dialog when the
 * process ends. Afterwards it waits for the engine, shows one error (the job's error first,
 * otherwise the engine's exit reason) and closes the handle.
 */
#include "EngineEditRun.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"
#include "Job.h"
#include "ProgressBarForm.h"

namespace eng = arl::engine;

int arl::editor::RunEngineEdit(QWidget* owner, const std::function<int(eng::EditHandle*)>& operation,
                               const QString& caption) {
  arl::Job job;
  eng::EditHandle handle = 0;
  job.parameters = &handle;
  job.Start(arl::JobKind::EngineEdit);
  // A non-zero start code is mapped through EngineCodeToMessage, shown and returned at once.
  const int start = operation(&handle);
  if (start != 0) {
    arl::ShowErrorMessage(arl::EngineCodeToMessage(start));
    return start;
  }
  if (eng::AudioEditProcessIsOver(handle) == 1) {
    job.reason = eng::AudioEditGetReasonForProcessExit(handle);
    job.state = arl::JobState::Finished;
  } else {
    TProgressBarForm dialog(owner);
    // The dialog closes as soon as the operation ends rather than at its next poll. The waiter
    // is joined before the dialog goes; a wake-up still queued then goes with the dialog.
    std::thread waiter;
    try {
      // The waiter blocks with no time limit, then queues PollNow on the dialog so it notices the
      // end without waiting for its next poll.
      waiter = std::thread([handle, target = &dialog] {
        eng::AudioEditWaitForProcess(handle, -1);
        QMetaObject::invokeMethod(target, &TProgressBarForm::PollNow, Qt::QueuedConnection);
      });
    } catch (const std::system_error&) {
      // Without it the dialog still notices the end at its next poll.
    }
    // Cancel tells the engine and sets the job's error to kCancelled, which later takes precedence
    // over the engine's exit reason.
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
    // The waiter's wait only returns when the process ends, so this join also waits for the
    // engine.
    if (waiter.joinable()) waiter.join();
  }
  const arl::JobState state = job.state.load();
  // After a cancel, or if the dialog closed while the job was still Running, this polls every 10
  // ms until the engine reports the process over. The exit reason is read only in the Running
  // case.
  if (state == arl::JobState::Running || state == arl::JobState::Cancelled) {
    while (eng::AudioEditProcessIsOver(handle) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (state == arl::JobState::Running) job.reason = eng::AudioEditGetReasonForProcessExit(handle);
  }
  int result = 0;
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
