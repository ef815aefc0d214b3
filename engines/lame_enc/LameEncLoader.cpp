#include "LameEncLoader.h"

#include "ProgramFolder.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace arl {

#if defined(_WIN32)
const char* const kLameEncLibraryName = "LAME_ENC.dll";
#elif defined(__APPLE__)
const char* const kLameEncLibraryName = "libLAME_ENC.dylib";
#else
const char* const kLameEncLibraryName = "libLAME_ENC.so";
#endif

namespace {

void* OpenLibrary(const std::filesystem::path& path) {
#if defined(_WIN32)
  return reinterpret_cast<void*>(LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
#else
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void CloseLibrary(void* handle) {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
  dlclose(handle);
#endif
}

template <typename F>
bool Resolve(void* handle, const char* name, F& out) {
#if defined(_WIN32)
  FARPROC symbol = GetProcAddress(reinterpret_cast<HMODULE>(handle), name);
  out = reinterpret_cast<F>(reinterpret_cast<void*>(symbol));
#else
  void* symbol = dlsym(handle, name);
  // POSIX guarantees that a data pointer from dlsym converts to the function pointer.
  static_assert(sizeof(F) == sizeof(void*));
  out = reinterpret_cast<F>(symbol);
#endif
  return out != nullptr;
}

std::mutex& SharedLock() {
  static std::mutex lock;
  return lock;
}
std::string& SharedFolder() {
  static std::string folder;
  return folder;
}
std::unique_ptr<LameEncLibrary>& SharedLibrary() {
  static std::unique_ptr<LameEncLibrary> library;
  return library;
}

}  // namespace

LameEncLibrary::~LameEncLibrary() {
  if (handle_ != nullptr) CloseLibrary(handle_);
}

std::unique_ptr<LameEncLibrary> LameEncLibrary::Load(const std::string& folder) {
  if (folder.empty()) return nullptr;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / kLameEncLibraryName, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) return nullptr;
  std::unique_ptr<LameEncLibrary> library(new LameEncLibrary);
  library->handle_ = OpenLibrary(path);
  if (library->handle_ == nullptr) return nullptr;
  auto& a = library->api_;
  void* h = library->handle_;
  if (!Resolve(h, "beInitStream", a.beInitStream) || !Resolve(h, "beEncodeChunk", a.beEncodeChunk) ||
      !Resolve(h, "beDeinitStream", a.beDeinitStream) || !Resolve(h, "beCloseStream", a.beCloseStream) ||
      !Resolve(h, "beWriteInfoTag", a.beWriteInfoTag) || !Resolve(h, "beVersion", a.beVersion))
    return nullptr;
  return library;
}

const LameEncApi* SharedLameEnc() {
  std::lock_guard<std::mutex> guard(SharedLock());
  auto& library = SharedLibrary();
  if (!library) library = LameEncLibrary::Load(SharedFolder().empty() ? ProgramFolder() : SharedFolder());
  return library ? &library->api() : nullptr;
}

void SetLameEncFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(SharedLock());
  SharedFolder() = folder;
  SharedLibrary().reset();
}

}  // namespace arl
