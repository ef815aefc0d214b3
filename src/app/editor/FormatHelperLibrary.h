// The format helper VTFmtHlp, loaded at run time by absolute path from the program folder (or a
// folder set for tests) and kept loaded once found. Its entry points are those of FmtHlp.h.
#pragma once

#include <string>

#include "FmtHlp.h"

namespace arl::editor {

class FormatHelperLibrary {
 public:
  struct Api {
    PFN_AudioShowConvertDialog ShowConvertDialog = nullptr;
    PFN_AudioConvert Convert = nullptr;
    PFN_AudioConvertHandleCall ProcessIsOver = nullptr;
    PFN_AudioConvertHandleCall GetProcessProgress = nullptr;
    PFN_AudioConvertHandleCall GetReasonForProcessExit = nullptr;
    PFN_AudioConvertHandleCall CancelPressed = nullptr;
    PFN_AudioConvertHandleCall CloseHandle = nullptr;
  };

  FormatHelperLibrary() = default;
  ~FormatHelperLibrary();
  FormatHelperLibrary(const FormatHelperLibrary&) = delete;
  FormatHelperLibrary& operator=(const FormatHelperLibrary&) = delete;

  // Loads from `folder` from now on (empty: the program folder); forgets a loaded library.
  void SetFolder(const std::string& folder);
  // The entry points, or nullptr when the library is missing or lacks one of them.
  const Api* Load();

 private:
  void Unload();
  std::string folder_;
  void* handle_ = nullptr;
  Api api_;
};

}  // namespace arl::editor
