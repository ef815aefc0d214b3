// The program's binding to the WmaStream library, loaded at run time from the program's own
// folder by absolute path (never through a search path) on first use and kept until exit.
#pragma once

#include <string>

#include "WmaStream.h"

namespace arl {

inline constexpr int kMsgWmaLibraryMissing = 487;

struct WmaStreamApi {
  int (*ConvertWmaFileIntoWave)(const char*, const char*, int32_t*, int32_t*, int32_t*) = nullptr;
  int (*StartPlayBack)(WmaPlayback**, uint32_t, const char*, uint64_t, uint64_t) = nullptr;
  int (*StopPlayBack)(WmaPlayback*) = nullptr;
  int (*GetFileInfo)(WmaFileInfo*) = nullptr;
};

// 0 with `api` set, or 487 when the library or one of its four entry points is missing.
int BindWmaStream(const WmaStreamApi*& api);

// Loads from `folder` instead of the program's folder (tests); forgets a previous binding.
void SetWmaStreamFolder(const std::string& folder);

}  // namespace arl
