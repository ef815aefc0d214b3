// Result codes of the mixer components (the program's mixer code table turns them into messages).
#pragma once

namespace arl::mixer {

inline constexpr int kOk = 0;
inline constexpr int kNoMemory = 101;
inline constexpr int kNoOutputDescription = 102;
inline constexpr int kBadOutputIndex = 103;
inline constexpr int kNoOutputMixer = 104;
inline constexpr int kCannotOpenOutputMixer = 105;
inline constexpr int kNoOutputSelected = 106;
inline constexpr int kNoControls = 107;
inline constexpr int kControlFailed = 108;
inline constexpr int kNoInputDescription = 110;
inline constexpr int kBadInputIndex = 111;
inline constexpr int kNoInputMixer = 112;
inline constexpr int kCannotOpenInputMixer = 113;
inline constexpr int kNoInputSelected = 114;

}  // namespace arl::mixer
