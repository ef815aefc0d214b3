// Result codes of the format helper (the program maps them to messages 450–476).
#pragma once

namespace arl::fmthlp {

inline constexpr int kOk = 0;
inline constexpr int kCancelled = 101;
inline constexpr int kBufferTooSmall = 102;      // the needed size is returned in the size argument
inline constexpr int kDialogFailed = 103;
inline constexpr int kInvalidArgument = 115;
inline constexpr int kTargetNotSupported = 116;
inline constexpr int kSourceCannotOpen = 117;
inline constexpr int kSourceNotWave = 118;
inline constexpr int kNoMemory = 119;
inline constexpr int kSourceNotSupported = 120;
inline constexpr int kSourceEmpty = 122;
inline constexpr int kDestinationCannotCreate = 123;
inline constexpr int kWriteFailed = 124;
inline constexpr int kResamplerCreate = 125;
inline constexpr int kResamplerFailed = 126;
inline constexpr int kChannelsNotSupported = 127;
inline constexpr int kResultTooLarge = 128;      // over the 4 GB a WAV file can hold
inline constexpr int kReadFailed = 129;
inline constexpr int kThreadFailed = 130;
inline constexpr int kUnknownHandle = 131;
inline constexpr int kFinishFailed = 132;
inline constexpr int kDiskFull = 134;
inline constexpr int kSameFile = 136;
inline constexpr int kStillRunning = 137;
inline constexpr int kNoDestinationName = 138;
inline constexpr int kNoSourceName = 139;
inline constexpr int kSourceEndedEarly = 140;
inline constexpr int kNoSpaceForResult = 141;

}  // namespace arl::fmthlp
