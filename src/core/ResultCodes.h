// Result codes shared by every layer: 0 is success, 129 means the user cancelled, any other
// value is the number of a message in the message table.
#pragma once

namespace arl {

inline constexpr int kOk = 0;
inline constexpr int kCancelled = 129;

// Titles and names every box and message uses.
inline constexpr const char* kAppTitle = "Veltrane Auralith";
inline constexpr const char* kProductName = "Auralith";

}  // namespace arl
