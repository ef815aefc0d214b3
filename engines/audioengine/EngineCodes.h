// Result codes of the audio engine (the program's engine code table turns them into messages).
#pragma once

namespace arl::engine {

inline constexpr int kOk = 0;
// Playback
inline constexpr int kNoPlayFileName = 100;
inline constexpr int kAlreadyPlaying = 101;
inline constexpr int kCannotOpenFile = 102;
inline constexpr int kNoMemory = 103;
inline constexpr int kFormatNotSupported = 104;
inline constexpr int kCannotOpenOutput = 105;
inline constexpr int kCannotPrepareBuffers = 106;
inline constexpr int kNotWaveFile = 107;
inline constexpr int kBadFmtChunk = 108;
inline constexpr int kNotPcm = 109;
inline constexpr int kBadDataChunk = 110;
inline constexpr int kCannotSeek = 113;
inline constexpr int kNoDataToPlay = 117;
// Devices
inline constexpr int kNoPreferredOutput = 150;
inline constexpr int kNoOutputDescription = 151;
inline constexpr int kBadOutputIndex = 152;
inline constexpr int kNoPreferredInput = 153;
inline constexpr int kNoInputDescription = 154;
inline constexpr int kBadInputIndex = 155;
// Recording
inline constexpr int kRecordFormatNotSupported = 201;
inline constexpr int kRecordNoMemory = 202;
inline constexpr int kCannotOpenRecordFile = 203;
inline constexpr int kCannotUseRecordDevice = 204;
inline constexpr int kCannotStartRecording = 205;
inline constexpr int kAlreadyRecording = 206;
inline constexpr int kNoRecordFileName = 207;
// Editing
inline constexpr int kWriteFailed = 301;
inline constexpr int kNoCutSelection = 302;
inline constexpr int kNoTempSpace = 303;
inline constexpr int kEditNoMemory = 304;
inline constexpr int kNoCopySelection = 306;
inline constexpr int kCannotOpenClip = 307;
inline constexpr int kClipFormatDiffers = 308;
inline constexpr int kPlaybackGoingOn = 310;
inline constexpr int kEditAborted = 311;
inline constexpr int kNothingToPaste = 312;
inline constexpr int kPositionBeyondEnd = 313;
inline constexpr int kFileInUse = 319;
inline constexpr int kNoClearSelection = 320;
inline constexpr int kNoCropSelection = 321;
inline constexpr int kBadTempPath = 322;
// The result would be larger than a WAV file's 32-bit sizes can describe (nothing was changed);
// a recording that reaches that size stops there with a complete file.
inline constexpr int kFileTooLarge = 323;
// Format change
inline constexpr int kConvertCannotOpen = 350;
inline constexpr int kConvertNotWave = 351;
inline constexpr int kConvertNoFmt = 352;
inline constexpr int kConvertBadFmt = 353;
inline constexpr int kConvertFormatNotSupported = 354;
inline constexpr int kConvertBadData = 355;
inline constexpr int kConvertNoData = 356;
inline constexpr int kConvertCannotCreate = 358;
inline constexpr int kConvertRatesDiffer = 359;

}  // namespace arl::engine
