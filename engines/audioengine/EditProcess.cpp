#include "EditProcess.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "EngineCodes.h"

namespace arl::engine {
namespace {

struct Process {
  std::thread worker;
  std::atomic<int> progress{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> over{false};
  std::atomic<int> reason{0};
};

std::mutex gMutex;
std::map<uint32_t, std::shared_ptr<Process>> gProcesses;
uint32_t gNext = 1;

std::shared_ptr<Process> Find(uint32_t handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gProcesses.find(handle);
  return it == gProcesses.end() ? nullptr : it->second;
}

// Removes files on a thread of its own: dropping a file of a hundred megabytes or more from the
// file system takes a tenth of a second or longer, which an operation should not wait for.
class Remover {
 public:
  Remover() = default;
  Remover(const Remover&) = delete;
  Remover& operator=(const Remover&) = delete;
  ~Remover() { Finish(); }

  void Add(std::string path) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!stop_ && !thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (...) {
      }
    }
    if (stop_ || !thread_.joinable()) {  // stopping, or no thread: remove it now
      lock.unlock();
      ::unlink(path.c_str());
      return;
    }
    queue_.push_back(std::move(path));
    wake_.notify_one();
  }

  // Removes what is still queued and stops the thread (a later Add starts it again).
  void Finish() {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      wake_.notify_one();
      thread.swap(thread_);
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      const std::string path = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      ::unlink(path.c_str());
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::thread thread_;
  bool stop_ = false;
};

Remover& Removals() {
  static Remover remover;
  return remover;
}

}  // namespace

bool EditContext::Advance(uint64_t bytes) {
  const uint64_t done = done_.fetch_add(bytes) + bytes;
  const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  // Pieces may be written on several threads: the percent only ever grows.
  int shown = progress_.load();
  while (shown < percent && !progress_.compare_exchange_weak(shown, percent)) {
  }
  return !cancel_.load();
}

void RemoveFileLater(std::string path) { Removals().Add(std::move(path)); }

uint32_t StartEditProcess(std::function<int(EditContext&)> work) {
  auto process = std::make_shared<Process>();
  uint32_t handle = 0;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    handle = gNext++;
    if (gNext == 0) gNext = 1;
    gProcesses[handle] = process;
  }
  try {
    Process* p = process.get();
    process->worker = std::thread([p, work = std::move(work)]() {
      EditContext context(p->progress, p->cancel);
      int reason = work(context);
      if (p->cancel.load()) reason = kEditAborted;
      if (reason == kOk) p->progress = 100;
      p->reason = reason;
      p->over = true;
    });
  } catch (...) {
    std::lock_guard<std::mutex> lock(gMutex);
    gProcesses.erase(handle);
    return 0;
  }
  return handle;
}

int EditProcessIsOver(uint32_t handle) {
  const auto p = Find(handle);
  return p == nullptr || p->over.load() ? 1 : 0;
}

int EditProcessProgress(uint32_t handle) {
  const auto p = Find(handle);
  return p == nullptr ? 100 : p->progress.load();
}

int EditProcessCancel(uint32_t handle) {
  const auto p = Find(handle);
  if (p != nullptr) p->cancel = true;
  return kOk;
}

int EditProcessReason(uint32_t handle) {
  const auto p = Find(handle);
  return p == nullptr ? kOk : p->reason.load();
}

int EditProcessClose(uint32_t* handle) {
  if (handle == nullptr) return kOk;
  std::shared_ptr<Process> p;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto it = gProcesses.find(*handle);
    if (it != gProcesses.end()) {
      p = it->second;
      gProcesses.erase(it);
    }
  }
  if (p != nullptr && p->worker.joinable()) p->worker.join();
  *handle = 0;
  return kOk;
}

void CloseAllEditProcesses() {
  std::map<uint32_t, std::shared_ptr<Process>> all;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    all.swap(gProcesses);
  }
  for (auto& [handle, p] : all) {
    p->cancel = true;
    if (p->worker.joinable()) p->worker.join();
  }
  Removals().Finish();
}

}  // namespace arl::engine
