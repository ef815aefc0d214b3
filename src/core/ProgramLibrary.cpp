/*
 * Opens the library under a mutex, from the chosen folder or else the program's folder, and keeps
 * the handle only when every required export is found.
 */
#include "ProgramLibrary.h"

#include <filesystem>

#include "ProgramFolder.h"

namespace arl {

ProgramLibrary::ProgramLibrary(std::string baseName, std::initializer_list<const char*> required)
    : baseName_(std::move(baseName)), required_(required) {}

bool ProgramLibrary::Load() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Once the library is loaded, later calls return at once; a failed attempt stores nothing, so
  // the next call tries again.
  if (handle_ != nullptr) return true;
  const std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  if (folder.empty()) return false;
  void* handle = OpenSharedLibrary(std::filesystem::path(folder) / (baseName_ + SharedLibrarySuffix()));
  if (handle == nullptr) return false;
  for (const char* name : required_) {
    if (SharedLibrarySymbol(handle, name) == nullptr) {
      // A library that lacks an export is closed again, so a partial library never counts as
      // loaded.
      CloseSharedLibrary(handle);
      return false;
    }
  }
  handle_ = handle;
  return true;
}

bool ProgramLibrary::Loaded() {
  std::lock_guard<std::mutex> lock(mutex_);
  return handle_ != nullptr;
}

void ProgramLibrary::SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The current handle is dropped even when the folder is unchanged; Function then gives nullptr
  // until Load runs again.
  CloseSharedLibrary(handle_);
  handle_ = nullptr;
  folder_ = folder;
}

}  // namespace arl
