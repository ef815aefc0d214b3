// The conversion calls of VTFmtHlp: a table of running jobs, each on a thread of its own.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "ConvertJob.h"
#include "FmtHlp.h"
#include "FmtHlpCodes.h"

namespace {

using namespace arl::fmthlp;

// Holds one job's state. The worker thread keeps a raw pointer to it, so the destructor raises
// cancel and joins before the members go away.
struct Process {
  ConvertJob job;
  ConvertControl control;
  // `over` is stored after `reason`, so a caller that sees it true also reads the final reason.
  std::atomic<bool> over{false};
  std::atomic<int> reason{0};
  std::thread thread;
  ~Process() {
    control.cancel = true;
    if (thread.joinable()) thread.join();
  }
};

std::mutex& TableMutex() {
  static std::mutex m;
  return m;
}
std::map<ArlConvertHandle, std::shared_ptr<Process>>& Table() {
  static std::map<ArlConvertHandle, std::shared_ptr<Process>> table;
  return table;
}

// Returns a copy of the shared pointer, which keeps the Process alive while the caller uses it
// even if AudioConvertCloseHandle erases it at the same time.
std::shared_ptr<Process> Find(ArlConvertHandle handle) {
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = Table().find(handle);
  return it == Table().end() ? nullptr : it->second;
}

}  // namespace

extern "C" {

ARL_FMTHLP_EXPORT int32_t AudioConvert(const char* source, const char* destination, const void* format,
                                       ArlConvertHandle* handle, int32_t) {
  if (!format || !handle) return kInvalidArgument;
  try {
    ConvertFormat target;
    // The record says through cbSize whether its options follow the 18-byte format.
    const auto* bytes = static_cast<const uint8_t*>(format);
    // cbSize is the little-endian word at offset 16. A value of 12 or more means 30 bytes are
    // read; anything less means only the bare 18-byte format.
    const uint16_t cbSize = static_cast<uint16_t>(bytes[16] | bytes[17] << 8);
    if (!ReadRecord(bytes, cbSize >= kOptionBytes ? kRecordBytes : arl::WaveFormat::kBytes, target))
      return kInvalidArgument;
    auto process = std::make_shared<Process>();
    // A failed check returns before any handle or thread exists; dropping `process` lets
    // ConvertJob's destructor remove any destination it created.
    if (const int rc = process->job.Prepare(source, destination, target); rc != kOk) return rc;
    static std::atomic<ArlConvertHandle> next{1};
    ArlConvertHandle id = next++;
    // When the counter wraps to 0 it is skipped, so 0 never names a job.
    if (id == 0) id = next++;
    try {
      process->thread = std::thread([p = process.get()] {
        p->reason = p->job.Run(p->control);
        p->over = true;
      });
    } catch (const std::system_error&) {
      // The job is dropped here, which removes the destination Prepare created.
      return kThreadFailed;
    }
    {
      std::lock_guard<std::mutex> lock(TableMutex());
      // The entry is added only once the thread is running; the thread itself touches only `p`,
      // never the table.
      Table()[id] = std::move(process);
    }
    *handle = id;
    return kOk;
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
}

ARL_FMTHLP_EXPORT int32_t AudioConvertProcessIsOver(ArlConvertHandle handle) {
  auto p = Find(handle);
  // An unknown or closed handle counts as over, so polling loops still end.
  return !p || p->over.load() ? 1 : 0;
}

ARL_FMTHLP_EXPORT int32_t AudioConvertGetProcessProgress(ArlConvertHandle handle) {
  auto p = Find(handle);
  return p ? p->control.progress.load() : 0;
}

ARL_FMTHLP_EXPORT int32_t AudioConvertGetReasonForProcessExit(ArlConvertHandle handle) {
  auto p = Find(handle);
  if (!p) return kUnknownHandle;
  return p->over.load() ? p->reason.load() : kStillRunning;
}

ARL_FMTHLP_EXPORT int32_t AudioConvertCancelPressed(ArlConvertHandle handle) {
  auto p = Find(handle);
  if (!p) return kUnknownHandle;
  p->control.cancel = true;
  return kOk;
}

ARL_FMTHLP_EXPORT int32_t AudioConvertCloseHandle(ArlConvertHandle handle) {
  std::shared_ptr<Process> p;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    auto it = Table().find(handle);
    if (it == Table().end()) return kUnknownHandle;
    // The entry is moved out under the lock and joined outside it, so the other calls are not
    // blocked while a block finishes.
    p = std::move(it->second);
    Table().erase(it);
  }
  if (p->thread.joinable()) p->thread.join();  // a job still running finishes its block first
  return kOk;
}

}  // extern "C"
