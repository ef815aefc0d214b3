#include "SerialWorker.h"

#include <system_error>
#include <utility>

namespace arl {

SerialWorker::~SerialWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialWorker::Post(std::function<void()> job) {
  if (!job) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread: fall through and run it on the caller's.
      }
    }
    if (thread_.joinable()) {
      queue_.push_back(std::move(job));
      job = nullptr;
    }
  }
  if (job) {
    Wait();  // keep the order: everything queued before it runs first
    job();
    return;
  }
  changed_.notify_all();
}

void SerialWorker::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void SerialWorker::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing is left
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    lock.unlock();
    job();
    job = nullptr;  // whatever it holds is released before the next one starts
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace arl
