// Run-time loading of shared libraries by absolute path, and the platform's library suffix.
#pragma once

#include <filesystem>
#include <string>

namespace arl {

// The file-name suffix of shared libraries on this platform (".so", ".dylib", ".dll").
const char* SharedLibrarySuffix();

// Whether a library stays mapped once closed: for one whose code may still be referred to after
// it is let go (classes it made known to Qt), or that brings libraries keeping state of their
// own for the process's life.
enum class LibraryUnload { Allowed, KeepMapped };

// Loads the library at `path` (never searched for along the library path); nullptr on failure.
void* OpenSharedLibrary(const std::filesystem::path& path, LibraryUnload unload = LibraryUnload::Allowed);
// Address of the exported `name`, nullptr when missing.
void* SharedLibrarySymbol(void* library, const char* name);
// Unloads; a null handle is ignored.
void CloseSharedLibrary(void* library);

// Casts an exported symbol's address to the function pointer type F.
template <typename F>
F SharedLibraryFunction(void* library, const char* name) {
  // POSIX guarantees that a data pointer from dlsym converts to the function pointer.
  static_assert(sizeof(F) == sizeof(void*));
  return reinterpret_cast<F>(SharedLibrarySymbol(library, name));
}

// Sets `out` to the exported function `name`; false when it is missing.
template <typename F>
bool ResolveSharedLibraryFunction(void* library, const char* name, F& out) {
  out = SharedLibraryFunction<F>(library, name);
  return out != nullptr;
}

}  // namespace arl
