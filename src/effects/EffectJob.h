// The job procedure of effect runs and commits (kinds 5 and 7): a worker thread runs the body while
// the caller's progress dialog polls the job every 100 ms; Cancel asks the engine to stop from the
// polling thread. The dialog itself is supplied by the caller, so this carries no widgets.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "Job.h"

namespace arl {

inline constexpr int kEffectThreadFailed = 386;

struct EffectJobPoll {
  int progress = 0;  // clamped to 0..100
  JobState state = JobState::Running;
};
using EffectJobPollFunction = std::function<EffectJobPoll(bool cancel)>;
// Shows the modal progress dialog with `caption` and Cancel until a poll returns a state other than
// running, or the user cancels (the poll is then called once with cancel set).
using ShowEffectProgress = std::function<void(const std::string& caption, const EffectJobPollFunction& poll)>;

struct EffectJobRequest {
  JobKind kind = JobKind::EffectProcessing;
  void* object = nullptr;             // plug-in record or built-in request
  std::function<int(Job&)> body;      // worker-thread body; returns 0 or a message number
  std::function<void()> abort;        // the engine's AbortEffectProcessing, called on Cancel
  std::function<void()> ended;        // called on the worker once the body has returned (optional)
};

// Worker-thread entry: 129 and state 4 when the job has no object or was cancelled already;
// otherwise runs the body and, while `current` still points at the job, stores the result and the
// final state (2 done, 4 cancelled, 5 failed).
void EffectJobWorker(std::atomic<Job*>& current, Job& job, const std::function<int(Job&)>& body);

// Runs the request behind the progress dialog and waits for the worker. Returns the job's error,
// or its reason when that is non-zero; 104 when no job record could be made, 386 when no thread
// could be started. `current` names the job while it runs and is cleared at the end.
int RunEffectJob(std::atomic<Job*>& current, const EffectJobRequest& request, const std::string& caption,
                 const ShowEffectProgress& showProgress);

// True when the run should stop: the user asked to cancel.
inline bool EffectJobCancelled(const Job& job) {
  return job.cancelRequested.load() || job.state.load() == JobState::Cancelled;
}

}  // namespace arl
