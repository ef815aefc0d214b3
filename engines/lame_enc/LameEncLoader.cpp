/*
 * Loads the encoder library from a folder by absolute path and resolves its six entry points into
 * a LameEncApi. It also keeps one process-wide instance behind a single mutex. SharedLameEnc loads
 * that instance lazily, from the folder set by SetLameEncFolder or else the program folder; a
 * failed load leaves the slot empty, so the next call tries again. SetLameEncFolder swaps the
 * folder and drops the loaded instance under the same lock.
 */
#include "LameEncLoader.h"

#include "ProgramFolder.h"
#include "SharedLibrary.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace arl {

#if defined(_WIN32)
const char* const kLameEncLibraryName = "LAME_ENC.dll";
#elif defined(__APPLE__)
const char* const kLameEncLibraryName = "libLAME_ENC.dylib";
#else
const char* const kLameEncLibraryName = "libLAME_ENC.so";
#endif

namespace {

// Function-local statics are built on first use, so callers in other translation units never see
// them before construction.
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

LameEncLibrary::~LameEncLibrary() { CloseSharedLibrary(handle_); }

std::unique_ptr<LameEncLibrary> LameEncLibrary::Load(const std::string& folder) {
  if (folder.empty()) return nullptr;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / kLameEncLibraryName, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) return nullptr;
  std::unique_ptr<LameEncLibrary> library(new LameEncLibrary);
  library->handle_ = OpenSharedLibrary(path);
  if (library->handle_ == nullptr) return nullptr;
  auto& a = library->api_;
  void* h = library->handle_;
  // Any unresolved name returns nullptr, and destroying the unique_ptr then closes the handle that
  // was already opened.
  if (!ResolveSharedLibraryFunction(h, "beInitStream", a.beInitStream) ||
      !ResolveSharedLibraryFunction(h, "beEncodeChunk", a.beEncodeChunk) ||
      !ResolveSharedLibraryFunction(h, "beDeinitStream", a.beDeinitStream) ||
      !ResolveSharedLibraryFunction(h, "beCloseStream", a.beCloseStream) ||
      !ResolveSharedLibraryFunction(h, "beWriteInfoTag", a.beWriteInfoTag) ||
      !ResolveSharedLibraryFunction(h, "beVersion", a.beVersion))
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
  // Destroying the old instance closes its library, so the next SharedLameEnc call loads afresh
  // from the new folder.
  SharedLibrary().reset();
}

}  // namespace arl
