// The engine's edit processes: each runs one operation on a worker thread and is reached by a
// 32-bit handle; the caller polls progress, may cancel, reads the reason and closes the handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace arl::engine {

// What an operation sees of its process.
class EditContext {
 public:
  explicit EditContext(std::atomic<int>& progress, const std::atomic<bool>& cancel)
      : progress_(progress), cancel_(cancel) {}
  void SetTotal(uint64_t bytes) { total_ = bytes == 0 ? 1 : bytes; }
  // Adds work done (from any thread); false when the user cancelled.
  bool Advance(uint64_t bytes);
  bool Cancelled() const { return cancel_.load(); }

 private:
  std::atomic<int>& progress_;
  const std::atomic<bool>& cancel_;
  uint64_t total_ = 1;
  std::atomic<uint64_t> done_{0};
};

// Starts `work` on a worker; returns the handle (0 when no thread could be made). The work
// returns the exit reason (0 success); a cancelled run reports 311 whatever it returned.
uint32_t StartEditProcess(std::function<int(EditContext&)> work);
int EditProcessIsOver(uint32_t handle);
// Blocks until the process is over (1) or `timeoutMs` passed (0); a negative timeout waits
// without limit. An unknown handle counts as over.
int EditProcessWait(uint32_t handle, int timeoutMs);
int EditProcessProgress(uint32_t handle);
int EditProcessCancel(uint32_t handle);
int EditProcessReason(uint32_t handle);
int EditProcessClose(uint32_t* handle);
// Waits for and frees every process, and for the files given to RemoveFileLater.
void CloseAllEditProcesses();
// Removes `path` soon, on another thread (a replaced clipboard file).
void RemoveFileLater(std::string path);

}  // namespace arl::engine
