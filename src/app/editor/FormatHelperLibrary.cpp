#include "FormatHelperLibrary.h"

#include <dlfcn.h>

#include <filesystem>

#include "ProgramFolder.h"

namespace arl::editor {
namespace {

constexpr const char* kLibraryName = "VTFmtHlp.so";

template <typename F>
bool Resolve(void* handle, const char* name, F& out) {
  void* symbol = dlsym(handle, name);
  out = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

}  // namespace

FormatHelperLibrary::~FormatHelperLibrary() { Unload(); }

void FormatHelperLibrary::SetFolder(const std::string& folder) {
  Unload();
  folder_ = folder;
}

void FormatHelperLibrary::Unload() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
  api_ = {};
}

const FormatHelperLibrary::Api* FormatHelperLibrary::Load() {
  if (handle_ != nullptr) return &api_;
  const std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  if (folder.empty()) return nullptr;
  // An absolute path only: the library is never looked for along the system's search path.
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder) / kLibraryName);
  // Kept mapped after dlclose: its dialog classes may still be known to Qt.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) return nullptr;
  Api api;
  if (!Resolve(handle, "AudioShowConvertDialog", api.ShowConvertDialog) ||
      !Resolve(handle, "AudioConvert", api.Convert) ||
      !Resolve(handle, "AudioConvertProcessIsOver", api.ProcessIsOver) ||
      !Resolve(handle, "AudioConvertGetProcessProgress", api.GetProcessProgress) ||
      !Resolve(handle, "AudioConvertGetReasonForProcessExit", api.GetReasonForProcessExit) ||
      !Resolve(handle, "AudioConvertCancelPressed", api.CancelPressed) ||
      !Resolve(handle, "AudioConvertCloseHandle", api.CloseHandle)) {
    dlclose(handle);
    return nullptr;
  }
  handle_ = handle;
  api_ = api;
  return &api_;
}

}  // namespace arl::editor
