/*
 * Loads the PCMtoWMA shared library on demand and resolves its three entry points into a
 * PcmToWmaApi. A process-wide folder override, guarded by a mutex, can change where the library is
 * loaded from; otherwise the program's folder is used. Once Bind has succeeded, later calls return
 * 0 at once, and the destructor closes the handle.
 */
#include "PcmToWmaBinding.h"

#include <filesystem>
#include <mutex>

#include "CodeTables.h"
#include "ProgramFolder.h"
#include "SharedLibrary.h"
#include "WmaStreamBinding.h"

namespace arl {
namespace {

#if defined(__APPLE__)
constexpr const char* kLibraryName = "libPCMtoWMA.dylib";
#else
constexpr const char* kLibraryName = "libPCMtoWMA.so";
#endif

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}
std::string& Folder() {
  static std::string folder;
  return folder;
}

constexpr CodeMapping kResultMessages[] = {
    {2, kMsgWmaComponentsMissing}, {3, kMsgWmaCodecMissing},      {4, kMsgWmaNoFormat},
    {6, kMsgWmaExportFileInUse},   {7, kMsgWmaExportWriteError}, {8, kMsgWmaLibraryMissing},
};
constexpr CodeTable kResultTable{kResultMessages, std::size(kResultMessages), nullptr, 0, 0};

}  // namespace

PcmToWmaBinding::~PcmToWmaBinding() { CloseSharedLibrary(handle_); }

int PcmToWmaBinding::Bind() {
  if (handle_ != nullptr) return 0;
  std::string folder;
  {
    // The folder is copied under the lock and used after the lock is released, so
    // SetPcmToWmaFolder can run concurrently.
    std::lock_guard<std::mutex> guard(FolderLock());
    folder = Folder();
  }
  if (folder.empty()) folder = ProgramFolder();
  // With no folder from either source there is no path to load, and this is reported as the
  // library missing.
  if (folder.empty()) return kMsgWmaLibraryMissing;
  const std::string path = (std::filesystem::path(folder) / kLibraryName).string();
  // Kept mapped once closed: the codec libraries it brings keep state of their own for the
  // process's life, which would be lost (and reported as leaked) if they were unloaded.
  void* handle = OpenSharedLibrary(path, LibraryUnload::KeepMapped);
  if (handle == nullptr) return kMsgWmaLibraryMissing;
  PcmToWmaApi resolved;
  // All three symbols must resolve. A partial library is closed again and reported as 485, not
  // 487.
  if (!ResolveSharedLibraryFunction(handle, "ConvertFileToWMA", resolved.ConvertFileToWMA) ||
      !ResolveSharedLibraryFunction(handle, "GetNumDestFormatsSupported", resolved.GetNumDestFormatsSupported) ||
      !ResolveSharedLibraryFunction(handle, "GetDestFormatDetail", resolved.GetDestFormatDetail)) {
    CloseSharedLibrary(handle);
    return kMsgWmaCodecMissing;
  }
  // handle_ is set only after full success, so api() stays null after any failure and a later Bind
  // tries again.
  handle_ = handle;
  api_ = resolved;
  return 0;
}

void SetPcmToWmaFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(FolderLock());
  Folder() = folder;
}

// Maps a library result through the six-entry table above.
int WmaExportResultMessage(int result) { return MapCode(kResultTable, result); }

}  // namespace arl
