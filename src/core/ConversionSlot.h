// The state of a converter that runs one conversion at a time per process: the blocking call
// runs on the caller's worker, while other threads read its percentage and may ask it to stop.
// Start, stop and end are ordered by one lock, so a stop request can never be lost between a
// conversion's start and its first check, nor leak into the next conversion.
#pragma once

#include <atomic>
#include <mutex>
#include <new>

namespace arl {

class ConversionSlot {
 public:
  // Runs `body` as the slot's conversion: `busy` when another one is running; an exception out of
  // `body` gives `outOfMemory` (allocation) or `otherFailure`.
  template <typename Body>
  int Run(Body&& body, int busy, int outOfMemory, int otherFailure) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (running_) return busy;
      running_ = true;
      stop_ = false;
      percent_ = 0;
    }
    int code;
    try {
      code = body();
    } catch (const std::bad_alloc&) {
      code = outOfMemory;
    } catch (...) {
      code = otherFailure;
    }
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = false;
    running_ = false;
    return code;
  }

  // Asks the running conversion to stop; nothing happens when none runs.
  void RequestStop() {
    std::lock_guard<std::mutex> guard(lock_);
    if (running_) stop_ = true;
  }
  bool StopRequested() const { return stop_.load(); }

  void SetPercent(int percent) { percent_ = percent; }
  int Percent() const { return percent_.load(); }

 private:
  std::mutex lock_;
  bool running_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> percent_{0};
};

}  // namespace arl
