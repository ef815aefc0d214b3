// Binding to the LAME encoder library, loaded at run time by its absolute path in the program's
// folder (never through a search path). A missing library or entry point is the "LAME not
// available" case; nothing here shows a message.
#pragma once

#include <memory>
#include <string>

#include "LameEncInterface.h"

namespace arl {

// File name of the encoder library beside the program.
extern const char* const kLameEncLibraryName;

// The entry points; all set when the binding is loaded.
struct LameEncApi {
  BEINITSTREAM beInitStream = nullptr;
  BEENCODECHUNK beEncodeChunk = nullptr;
  BEDEINITSTREAM beDeinitStream = nullptr;
  BECLOSESTREAM beCloseStream = nullptr;
  BEWRITEINFOTAG beWriteInfoTag = nullptr;
  BEVERSION beVersion = nullptr;
};

// One reference on the library; the library stays mapped while any reference lives.
class LameEncLibrary {
 public:
  ~LameEncLibrary();
  LameEncLibrary(const LameEncLibrary&) = delete;
  LameEncLibrary& operator=(const LameEncLibrary&) = delete;

  // Loads `folder`/kLameEncLibraryName and resolves every entry point; nullptr when the file is
  // missing, cannot be loaded or lacks an entry point.
  static std::unique_ptr<LameEncLibrary> Load(const std::string& folder);

  const LameEncApi& api() const { return api_; }

 private:
  LameEncLibrary() = default;
  void* handle_ = nullptr;
  LameEncApi api_;
};

// The process-wide binding: loaded from the program's folder on first use and kept for the rest
// of the run (a failed load is retried on the next call). nullptr when LAME is not available.
const LameEncApi* SharedLameEnc();
// Overrides the folder the shared binding loads from (tests and tools); call before first use.
void SetLameEncFolder(const std::string& folder);

}  // namespace arl
