// What both effect benchmarks use beyond bench/support: the growth of this process's resident
// memory while an effect runs.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "BenchMeasure.h"

namespace effectsbench {

// Samples the resident memory every 5 ms from construction until Stop(), which returns the largest
// growth in kB.
class ResidentGrowth {
 public:
  ResidentGrowth() : before_(arlbench::ResidentKb()), peak_(before_), sampler_([this] {
    while (running_) {
      peak_ = std::max(peak_.load(), arlbench::ResidentKb());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }) {}
  ~ResidentGrowth() { Stop(); }
  long Stop() {
    running_ = false;
    if (sampler_.joinable()) sampler_.join();
    return peak_ - before_;
  }

 private:
  std::atomic<bool> running_{true};
  long before_;
  std::atomic<long> peak_;
  std::thread sampler_;
};

}  // namespace effectsbench
