// Pieces both effect benchmarks use: a clock, shell quoting for the sox command line, and the
// resident memory of this process.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace effectsbench {

inline double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// Samples the resident memory every 5 ms from construction until Stop(), which returns the largest
// growth in kB.
class ResidentGrowth {
 public:
  ResidentGrowth() : before_(RssKb()), peak_(before_), sampler_([this] {
    while (running_) {
      peak_ = std::max(peak_.load(), RssKb());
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
