// Widget-free rules of the editor's open files: path identity, identifiers, the recent-file
// list, the decoded-size estimate of an MP3 file, untitled names, read-out texts and the zoom
// and scroll steps of the view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace arl::editor {

// Whether two paths name the same file as the file system compares them: both made canonical
// (symbolic links and "." / ".." resolved; a file that does not exist yet compares by its
// normalised absolute form), then compared exactly (case-sensitively where names are).
bool SamePath(const std::string& a, const std::string& b);

// The smallest number not below `count` that no entry of `used` holds.
uint32_t SmallestFreeId(const std::vector<uint32_t>& used, std::size_t count);

inline constexpr std::size_t kRecentFileCount = 10;
// The recent list after opening `path`: it first, then the stored entries that are non-empty
// and differ from it (exact comparison), at most ten in all.
std::vector<std::string> AddRecentFile(const std::vector<std::string>& stored, const std::string& path);

// Bytes of the 44.1 kHz 16-bit stereo form of an MP3 file of `fileSize` bytes at `kbps`. A bit
// rate of 0 (unknown) is estimated at the lowest MPEG bit rate, 8 kbit/s, so the check errs on
// the side of more space.
uint64_t Mp3DecodedSizeEstimate(uint64_t fileSize, uint32_t kbps);

// The standard MPEG-1 layer III bit rate nearest to `kbps` (an average bit rate of a variable or
// tagged file, say 132, becomes 128); 0 stays 0.
uint32_t NearestMp3BitRate(uint32_t kbps);

// "Untitled" + number + ".wav".
std::string UntitledName(int number);

// Read-outs: mode 0 minutes/seconds ("000:00:000"), mode 1 sample numbers ("00000000").
// Values are milliseconds (unit 0) or sample frames (unit 1).
struct Rate {
  uint32_t rate = 0;
  uint32_t bits = 0;
  uint32_t channels = 0;
};
uint64_t ConvertUnits(uint64_t value, int fromUnit, int toUnit, const Rate& format);
std::string ReadOutText(uint64_t value, int unit, int mode, const Rate& format);
// Parses a read-out text of `mode` and converts it to `unit`; a text that is not a number is 0.
uint64_t ParseReadOut(const std::string& text, int mode, int unit, const Rate& format);

// The largest WAV file its 32-bit sizes can describe (the RIFF size counts all but the first 8
// bytes). Every edit that makes a workspace longer checks against it first.
inline constexpr uint64_t kWaveFileLimit = uint64_t{UINT32_MAX} + 8;
// The limit in force: kWaveFileLimit, unless a smaller one was set (tests; 0 restores it).
uint64_t WaveFileLimit();
void SetWaveFileLimit(uint64_t bytes);
// Whether a WAV file of `fileBytes` may grow by `addedBytes` and stay within the limit.
bool WaveGrowthFits(uint64_t fileBytes, uint64_t addedBytes);
// What the user is told when it may not (nothing has been changed then).
inline constexpr const char* kWaveTooLargeText =
    "Error : The result would be larger than a wave file can hold (4 GB). The file has not been changed.";

// View steps.
uint32_t ZoomInLevel(uint32_t zoom);
uint32_t ZoomOutLevel(uint32_t zoom, uint32_t maxZoom);
uint32_t ScrollLeftPos(uint32_t left, uint32_t zoom, int displayWidth);
// The new first sample, or nullopt when scrolling right would not move (result 0).
std::optional<uint32_t> ScrollRightPos(uint32_t left, uint32_t zoom, int displayWidth, uint32_t maxPosition);

}  // namespace arl::editor
