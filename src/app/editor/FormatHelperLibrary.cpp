/*
 * Loads the format helper shared library on first use and keeps its seven entry points in one
 * table. Load opens the library once, from folder_ or else the program folder, and returns the
 * same cached table on later calls. SetFolder and the destructor call Unload, which closes the
 * handle and clears the table, so the next Load opens the library again. A library that lacks any
 * entry point is closed again and reported as nullptr, so handle_ and api_ are always set together
 * or empty together.
 */
#include "FormatHelperLibrary.h"

#include <filesystem>

#include "ProgramFolder.h"
#include "SharedLibrary.h"

namespace arl::editor {
namespace {

constexpr const char* kLibraryName = "VTFmtHlp.so";

}  // namespace

FormatHelperLibrary::~FormatHelperLibrary() { Unload(); }

void FormatHelperLibrary::SetFolder(const std::string& folder) {
  // Unloading first makes the next Load open from the new folder rather than return the table
  // cached from the old one.
  Unload();
  folder_ = folder;
}

void FormatHelperLibrary::Unload() {
  CloseSharedLibrary(handle_);
  handle_ = nullptr;
  api_ = {};
}

const FormatHelperLibrary::Api* FormatHelperLibrary::Load() {
  // A loaded library is returned as it is, so a folder changed by other means than SetFolder has
  // no effect until Unload runs.
  if (handle_ != nullptr) return &api_;
  const std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  // With no folder set and no program folder known, nothing is opened.
  if (folder.empty()) return nullptr;
  // An absolute path only: the library is never looked for along the system's search path.
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / kLibraryName);
  // Kept mapped once closed: its dialog classes may still be known to Qt.
  void* handle = OpenSharedLibrary(path, LibraryUnload::KeepMapped);
  if (handle == nullptr) return nullptr;
  // Resolving into a local table keeps api_ empty when any lookup fails part way.
  Api api;
  if (!ResolveSharedLibraryFunction(handle, "AudioShowConvertDialog", api.ShowConvertDialog) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvert", api.Convert) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvertProcessIsOver", api.ProcessIsOver) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvertGetProcessProgress", api.GetProcessProgress) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvertGetReasonForProcessExit", api.GetReasonForProcessExit) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvertCancelPressed", api.CancelPressed) ||
      !ResolveSharedLibraryFunction(handle, "AudioConvertCloseHandle", api.CloseHandle)) {
    CloseSharedLibrary(handle);
    return nullptr;
  }
  handle_ = handle;
  api_ = api;
  return &api_;
}

}  // namespace arl::editor
