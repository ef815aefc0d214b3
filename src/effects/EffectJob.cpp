/*
 * Runs one effect job on a worker thread while the calling thread shows progress. RunEffectJob
 * allocates the Job, publishes it in the shared current pointer and starts the worker. It gives
 * the progress dialog a poll that reports progress, clamped to 0–100, with the state, and that can
 * request a cancel. It then joins the worker and clears the pointer.
 */
#include "EffectJob.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "ResultCodes.h"

namespace arl {

namespace {
constexpr int kNoMemory = 104;
}

void EffectJobWorker(std::atomic<Job*>& current, Job& job, const std::function<int(Job&)>& body) {
  // Null parameters, or a cancel that came before the start, skip the body.
  if (job.parameters == nullptr || EffectJobCancelled(job)) {
    job.error = kCancelled;
    job.state = JobState::CancelledBeforeStart;
    return;
  }
  const int result = body(job);
  if (current.load() != &job) return;  // the job was given up; nothing may be written
  job.error = result;
  job.state = result == 0 ? JobState::Finished
              : result == kCancelled ? JobState::CancelledBeforeStart
                                     : JobState::Failed;
}

int RunEffectJob(std::atomic<Job*>& current, const EffectJobRequest& request, const std::string& caption,
                 const ShowEffectProgress& showProgress) {
  // Allocating with nothrow turns a failed allocation into code 104 instead of an exception.
  std::unique_ptr<Job> job(new (std::nothrow) Job());
  if (!job) return kNoMemory;
  job->parameters = request.object;
  job->Start(request.kind);
  current = job.get();

  std::thread worker;
  try {
    worker = std::thread([&current, j = job.get(), &request] {
      EffectJobWorker(current, *j, request.body);
      if (request.ended) request.ended();
    });
  } catch (const std::system_error&) {
    // The pointer is cleared when the thread cannot start, so a later flow is not blocked.
    current = nullptr;
    return kEffectThreadFailed;
  }

  Job& j = *job;
  auto poll = [&j, &request](bool cancel) {
    // A cancel only takes effect while the job is Running; the state and error are set here, on
    // the polling thread.
    if (cancel && j.state.load() == JobState::Running) {
      if (request.abort) request.abort();
      j.cancelRequested = true;
      j.state = JobState::Cancelled;
      j.error = kCancelled;
    }
    return EffectJobPoll{std::clamp(j.progress.load(), 0, 100), j.state.load()};
  };
  if (showProgress) showProgress(caption, poll);
  // Without a dialog, or after it closed on Cancel, the worker is waited for here.
  worker.join();

  // A nonzero reason takes precedence over the error code.
  const int result = j.reason.load() != 0 ? j.reason.load() : j.error.load();
  current = nullptr;
  return result;
}

}  // namespace arl
