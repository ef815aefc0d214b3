// One background thread that runs small jobs in the order they were posted: writes the window
// must not wait for (peak files, the recent-file list). Wait() returns when everything posted
// so far has run; the destructor runs what is still queued, then stops.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace arl {

class SerialWorker {
 public:
  SerialWorker() = default;
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues `job`; the thread starts with the first one. When no thread can be had, the job
  // runs here and now.
  void Post(std::function<void()> job);
  void Wait();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;  // a job is being run
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace arl
