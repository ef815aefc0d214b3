// The WMA export dialogs' binding to the PCMtoWMA encoder library, loaded at run time from the
// program's own folder by absolute path (never through a search path). Each dialog holds one
// binding from its creation to its destruction.
#pragma once

#include <cstdint>
#include <string>

namespace arl {

inline constexpr int kMsgWmaComponentsMissing = 482;
inline constexpr int kMsgWmaExportFileInUse = 483;
inline constexpr int kMsgWmaExportWriteError = 484;
inline constexpr int kMsgWmaCodecMissing = 485;
inline constexpr int kMsgWmaNoFormat = 486;
// kMsgWmaLibraryMissing (487) is shared with the WmaStream binding.

struct PcmToWmaApi {
  int (*GetNumDestFormatsSupported)(const char*, const void*, int32_t*) = nullptr;
  int (*GetDestFormatDetail)(const char*, const void*, int32_t, char*) = nullptr;
  int (*ConvertFileToWMA)(const char*, const char*, int32_t, const char*, int32_t*, int32_t*, int32_t*,
                          int32_t*) = nullptr;
};

class PcmToWmaBinding {
 public:
  PcmToWmaBinding() = default;
  ~PcmToWmaBinding();
  PcmToWmaBinding(const PcmToWmaBinding&) = delete;
  PcmToWmaBinding& operator=(const PcmToWmaBinding&) = delete;

  // 0; 487 when the library cannot be loaded; 485 when an entry point is missing.
  int Bind();
  // Null unless Bind returned 0.
  const PcmToWmaApi* api() const { return handle_ != nullptr ? &api_ : nullptr; }

 private:
  void* handle_ = nullptr;
  PcmToWmaApi api_;
};

// Loads from `folder` instead of the program's folder (tests, portable runs); empty restores it.
// Takes effect for bindings made afterwards.
void SetPcmToWmaFolder(const std::string& folder);

// The library result shown when an export ends with status 4: 0 when nothing is shown.
int WmaExportResultMessage(int result);

}  // namespace arl
