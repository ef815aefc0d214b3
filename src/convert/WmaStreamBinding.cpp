/*
 * Binds the WmaStream library once per process and hands out a pointer to its four entry points.
 * All state lives in one function-local static guarded by a mutex, so concurrent first calls load
 * the library only once. A failed load leaves the handle null, so the next call tries again.
 * SetWmaStreamFolder drops the binding, so the next call loads again from the new folder.
 */
#include "WmaStreamBinding.h"

#include <filesystem>
#include <mutex>

#include "ProgramFolder.h"
#include "SharedLibrary.h"

namespace arl {
namespace {

#if defined(__APPLE__)
constexpr const char* kLibraryName = "libWmaStream.dylib";
#else
constexpr const char* kLibraryName = "libWmaStream.so";
#endif

struct Binding {
  std::mutex mutex;
  std::string folder;
  void* handle = nullptr;
  WmaStreamApi api;
};

Binding& State() {
  static Binding binding;
  return binding;
}

}  // namespace

int BindWmaStream(const WmaStreamApi*& api) {
  Binding& b = State();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.handle == nullptr) {
    // An empty override means the program's own folder; when that is unknown too, nothing is
    // loaded.
    const std::string folder = b.folder.empty() ? ProgramFolder() : b.folder;
    if (folder.empty()) return kMsgWmaLibraryMissing;
    const std::string path = (std::filesystem::path(folder) / kLibraryName).string();
    void* handle = OpenSharedLibrary(path, LibraryUnload::KeepMapped);
    if (handle == nullptr) return kMsgWmaLibraryMissing;
    WmaStreamApi resolved;
    // The entry points are resolved into a local, so a library lacking any one of the four never
    // leaves a partly filled api in the shared state.
    if (!ResolveSharedLibraryFunction(handle, "ConvertWmaFileIntoWave", resolved.ConvertWmaFileIntoWave) ||
        !ResolveSharedLibraryFunction(handle, "StartPlayBack", resolved.StartPlayBack) ||
        !ResolveSharedLibraryFunction(handle, "StopPlayBack", resolved.StopPlayBack) ||
        !ResolveSharedLibraryFunction(handle, "GetFileInfo", resolved.GetFileInfo)) {
      CloseSharedLibrary(handle);
      return kMsgWmaLibraryMissing;
    }
    // The handle is stored only after all four lookups succeed; from here on every call skips the
    // load and returns the same `b.api` address.
    b.handle = handle;
    b.api = resolved;
  }
  api = &b.api;
  return 0;
}

void SetWmaStreamFolder(const std::string& folder) {
  Binding& b = State();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.folder = folder;
  // Clearing the handle and the api makes the next BindWmaStream load from the new folder.
  CloseSharedLibrary(b.handle);
  b.handle = nullptr;
  b.api = {};
}

}  // namespace arl
