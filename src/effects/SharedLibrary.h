// Run-time loading of shared libraries by absolute path, and the platform's library suffix.
#pragma once

#include <string>

namespace arl {

// The file-name suffix of shared libraries on this platform (".so", ".dylib", ".dll").
const char* SharedLibrarySuffix();

// Loads the library at `path` (never searched for along the library path); nullptr on failure.
void* OpenSharedLibrary(const std::string& path);
// Address of the exported `name`, nullptr when missing.
void* SharedLibrarySymbol(void* library, const char* name);
// Unloads; a null handle is ignored.
void CloseSharedLibrary(void* library);

// Casts an exported symbol's address to the function pointer type F.
template <typename F>
F SharedLibraryFunction(void* library, const char* name) {
  return reinterpret_cast<F>(SharedLibrarySymbol(library, name));
}

}  // namespace arl
