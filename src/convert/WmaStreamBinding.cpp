#include "WmaStreamBinding.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "ProgramFolder.h"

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

template <typename F>
bool Resolve(void* handle, const char* name, F& out) {
  void* symbol = dlsym(handle, name);
  out = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

}  // namespace

int BindWmaStream(const WmaStreamApi*& api) {
  Binding& b = State();
  std::lock_guard<std::mutex> lock(b.mutex);
  if (b.handle == nullptr) {
    const std::string folder = b.folder.empty() ? ProgramFolder() : b.folder;
    if (folder.empty()) return kMsgWmaLibraryMissing;
    const std::string path = (std::filesystem::path(folder) / kLibraryName).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return kMsgWmaLibraryMissing;
    WmaStreamApi resolved;
    if (!Resolve(handle, "ConvertWmaFileIntoWave", resolved.ConvertWmaFileIntoWave) ||
        !Resolve(handle, "StartPlayBack", resolved.StartPlayBack) ||
        !Resolve(handle, "StopPlayBack", resolved.StopPlayBack) ||
        !Resolve(handle, "GetFileInfo", resolved.GetFileInfo)) {
      dlclose(handle);
      return kMsgWmaLibraryMissing;
    }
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
  if (b.handle != nullptr) dlclose(b.handle);
  b.handle = nullptr;
  b.api = {};
}

}  // namespace arl
