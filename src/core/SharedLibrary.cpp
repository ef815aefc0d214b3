#include "SharedLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace arl {

const char* SharedLibrarySuffix() {
#if defined(_WIN32)
  return ".dll";
#elif defined(__APPLE__)
  return ".dylib";
#else
  return ".so";
#endif
}

void* OpenSharedLibrary(const std::filesystem::path& path, LibraryUnload unload) {
  if (path.empty()) return nullptr;
#if defined(_WIN32)
  // The altered search path makes the library's own dependencies resolve beside it.
  HMODULE library = LoadLibraryExW(path.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  HMODULE pinned = nullptr;
  if (library != nullptr && unload == LibraryUnload::KeepMapped)
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, path.wstring().c_str(), &pinned);
  return reinterpret_cast<void*>(library);
#else
  // A path with a slash is opened as it is; dlopen never searches for it.
  const int keep = unload == LibraryUnload::KeepMapped ? RTLD_NODELETE : 0;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
#endif
}

void* SharedLibrarySymbol(void* library, const char* name) {
  if (library == nullptr) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  return dlsym(library, name);
#endif
}

void CloseSharedLibrary(void* library) {
  if (library == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(library));
#else
  dlclose(library);
#endif
}

}  // namespace arl
