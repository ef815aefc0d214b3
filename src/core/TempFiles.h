// Unique temporary files in a work folder and the extension swap burn preparation uses.
#pragma once

#include <string>

namespace arl {

inline constexpr const char* kTempPrefixEditor = "ARL32";
inline constexpr const char* kTempPrefixBurn = "OTI";
inline constexpr const char* kTempPrefixCool = "cool";

// Creates a new, empty file "<prefix><process id: 8 hex><unique: 8 hex>.tmp" in `folder` with an
// exclusive create (owner read/write only) and returns its path; empty when the folder is
// unusable. The process id in the name tells later runs whose file it is.
std::string CreateTempFile(const std::string& folder, const std::string& prefix);

// Removes the files "<prefix><8 hex><8 hex>.tmp" in `folder` that a process of this user made
// and that no live process owns any more: regular files of this user whose named process has
// ended (files of a live process, of other users or of other names stay). Returns how many went.
int RemoveStaleTempFiles(const std::string& folder, const std::string& prefix);

// Replaces the extension after the last dot of the file name ("a/x.tmp", "wav" → "a/x.wav");
// a name without extension gets one appended.
std::string SwapExtension(const std::string& path, const std::string& extension);

// The system's temporary folder.
std::string SystemTempFolder();

}  // namespace arl
