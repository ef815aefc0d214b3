// Finds out where the window's thread spends a long turn of its event loop: a watcher thread
// sees how long ago the last turn was and, once that is longer than a threshold, has the window's
// thread record its own stack (through a signal) every few milliseconds until the next turn.
// Afterwards each long gap is printed with the distinct stacks seen during it, symbolised.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace effectsbench {

class GapWatch {
 public:
  // Call on the thread to watch (the window's thread). Gaps longer than `thresholdMs` are
  // reported; the stack is sampled every `sampleEveryMs` once a turn is `sampleAfterMs` late.
  explicit GapWatch(double thresholdMs, double sampleAfterMs = 10.0, double sampleEveryMs = 5.0);
  ~GapWatch();
  GapWatch(const GapWatch&) = delete;
  GapWatch& operator=(const GapWatch&) = delete;

  // Watching runs from Start() to Stop(); between them Beat() on every turn of the event loop
  // (all on the watched thread).
  void Start();
  void Beat();
  void Stop();
  // Prints the gaps over the threshold since construction (or the last Report) and forgets them.
  // A stack is timed when the thread takes the signal: one seen several times at the same moment
  // is a system call that could not be interrupted (the thread was blocked in it until then).
  void Report(std::FILE* out);

 private:
  struct Gap {
    double start = 0, end = 0;
  };
  void Watch();

  double threshold_;
  double after_;
  double every_;
  pthread_t watched_;
  std::atomic<double> last_;
  std::atomic<bool> running_{true};
  std::atomic<bool> armed_{false};
  std::vector<Gap> gaps_;
  std::thread watcher_;
};

}  // namespace effectsbench
