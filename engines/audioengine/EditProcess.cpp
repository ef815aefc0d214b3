/*
 * Runs each edit's work on a thread of its own and keeps it in a mutex-guarded table keyed by
 * handle, so callers can poll, wait, read progress, cancel and read the result code by number. The
 * worker's EditContext is built from the Process's progress and cancel atomics. When the work
 * returns, its code is stored as the reason, `over` is set under overMutex and all waiters are
 * woken. A handle stays in the table until EditProcessClose or CloseAllEditProcesses removes it
 * and joins its thread. Queries on a handle the table does not hold answer as if that process were
 * over and had succeeded.
 */
#include "EditProcess.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "EngineCodes.h"
#include "SerialWorker.h"

namespace arl::engine {
namespace {

// State shared between a worker and the callers of its handle. `over` is set under overMutex, so a
// waiter cannot miss the change.
struct Process {
  std::thread worker;
  std::atomic<int> progress{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> over{false};
  std::atomic<int> reason{0};
  std::mutex overMutex;
  std::condition_variable overChanged;
};

std::mutex gMutex;
std::map<uint32_t, std::shared_ptr<Process>> gProcesses;
// Next handle to give out. 0 is never given out, because StartEditProcess returns 0 for failure.
uint32_t gNext = 1;

// Returns a shared owner, so the Process stays alive during a query even if the handle is closed
// meanwhile.
std::shared_ptr<Process> Find(uint32_t handle) {
  std::lock_guard<std::mutex> lock(gMutex);
  const auto it = gProcesses.find(handle);
  return it == gProcesses.end() ? nullptr : it->second;
}

// Files are removed on a thread of their own: dropping a file of a hundred megabytes or more
// from the file system takes a tenth of a second or longer, which an operation should not wait
// for.
SerialWorker& Removals() {
  static SerialWorker remover;
  return remover;
}

}  // namespace

// Adds to the running byte count and raises the percent: 300 of 1200 bytes gives 25. A total of 0
// gives 100 at once, with no division. Returns false once a cancel was requested.
bool EditContext::Advance(uint64_t bytes) {
  const uint64_t done = done_.fetch_add(bytes) + bytes;
  const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  // Pieces may be written on several threads: the percent only ever grows.
  int shown = progress_.load();
  // Retries until the stored percent is at least `percent`, so a slower thread cannot lower it.
  while (shown < percent && !progress_.compare_exchange_weak(shown, percent)) {
  }
  return !cancel_.load();
}

void RemoveFileLater(std::string path) {
  Removals().Post([path = std::move(path)] { ::unlink(path.c_str()); });
}

uint32_t StartEditProcess(std::function<int(EditContext&)> work) {
  auto process = std::make_shared<Process>();
  uint32_t handle = 0;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    // Handles wrap past the top of uint32_t to 1, skipping 0.
    handle = gNext++;
    if (gNext == 0) gNext = 1;
    gProcesses[handle] = process;
  }
  try {
    // The worker keeps a raw pointer. The table holds the Process until EditProcessClose or
    // CloseAllEditProcesses, and both join the thread before dropping their own reference.
    Process* p = process.get();
    process->worker = std::thread([p, work = std::move(work)]() {
      EditContext context(p->progress, p->cancel);
      int reason = work(context);
      // A cancel overrides whatever code the work returned.
      if (p->cancel.load()) reason = kEditAborted;
      if (reason == kOk) p->progress = 100;
      p->reason = reason;
      {
        std::lock_guard<std::mutex> lock(p->overMutex);
        p->over = true;
      }
      p->overChanged.notify_all();
    });
  } catch (...) {
    // The thread could not start, so the handle is removed and 0 is returned.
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

int EditProcessWait(uint32_t handle, int timeoutMs) {
  const auto p = Find(handle);
  if (p == nullptr) return 1;
  std::unique_lock<std::mutex> lock(p->overMutex);
  const auto over = [&p] { return p->over.load(); };
  // A negative timeout waits without limit. The result is 1 when the process is over and 0 on a
  // timeout.
  if (timeoutMs < 0) {
    p->overChanged.wait(lock, over);
    return 1;
  }
  return p->overChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), over) ? 1 : 0;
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
  // Joined outside gMutex, so other handles stay usable while this worker finishes.
  if (p != nullptr && p->worker.joinable()) p->worker.join();
  *handle = 0;
  return kOk;
}

// Cancels and joins every worker, then waits until the queued file removals are done.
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
  Removals().Wait();
}

}  // namespace arl::engine
