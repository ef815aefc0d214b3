// The job record of a long operation: written by the worker (or read from an engine), polled by
// the progress dialog's timer on the main thread. Every field is atomic; nothing else is shared.
#pragma once

#include <atomic>
#include <cstdint>

namespace arl {

enum class JobKind : int32_t {
  None = 0,
  FileCopy = 1,
  PeakBuilding = 2,
  EngineEdit = 3,
  WorkspaceCopy = 4,
  EffectProcessing = 5,
  FormatConversion = 6,
  BuiltInEffect = 7,
};

enum class JobState : int32_t {
  None = 0,
  Running = 1,
  Finished = 2,
  Cancelled = 3,          // cancelled by the user while running
  CancelledBeforeStart = 4,
  Failed = 5,
};

struct Job {
  std::atomic<int32_t> progress{0};  // percent
  std::atomic<JobKind> kind{JobKind::None};
  std::atomic<JobState> state{JobState::None};
  std::atomic<int32_t> error{0};     // message number, or 129 after Cancel
  std::atomic<int32_t> reason{0};    // final code of the engine or worker
  std::atomic<bool> cancelRequested{false};
  void* parameters = nullptr;        // kind-specific block, owned by the caller; set before start

  // Starting a job: progress 0, error 0, reason 0, state running.
  void Start(JobKind k) {
    kind = k;
    progress = 0;
    error = 0;
    reason = 0;
    cancelRequested = false;
    state = JobState::Running;
  }
  bool IsRunning() const { return state.load() == JobState::Running; }
  bool ShouldStop() const { return cancelRequested.load() || state.load() != JobState::Running; }
};

}  // namespace arl
