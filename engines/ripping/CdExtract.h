// Secure extraction of one audio track into a WAV file (44100 Hz, 16-bit, stereo, the layout of
// the WAV writer): libcdio-paranoia reads a disc's track with verification and jitter correction;
// a region it cannot read makes the track unreadable. Disc images are read straight through
// libcdio's image driver unless the verification is asked for them too. Progress and a stop request are shared
// with the caller through atomics, so the extraction can run on any thread.
#pragma once

#include <atomic>
#include <string>

#include "CdDrives.h"

namespace arl::cd {

// Extraction outcomes (the ripping engine's status words).
inline constexpr int kRipRunning = 10;
inline constexpr int kRipFinished = 11;
inline constexpr int kRipCancelled = 5;
inline constexpr int kRipUnreadable = 6;
inline constexpr int kRipNoDisc = 2;          // no readable disc in the drive
inline constexpr int kRipCannotCreate = 3;    // the output file cannot be written
inline constexpr int kRipWriteFailed = 4;     // writing the output failed (disk full)
inline constexpr int kRipNoSuchTrack = 7;     // not an audio track of the disc

// Setting of the "Configuration" group: "1" reads disc images through paranoia's verification
// too (by default an image, which reads back the same bytes every time, is read straight).
inline constexpr const char* kVerifyImagesSetting = "Verify Image Reads";

struct ExtractControl {
  std::atomic<bool> stop{false};
  std::atomic<int> percent{0};
};

enum class ReadMode { Secure, Fast };

// Extracts the track at 0-based table-of-contents `position` into `path`. Returns 11, 5, 6 or
// an error code; on anything but 11 no output file is left behind.
int ExtractTrack(const DriveEntry& drive, int position, const std::string& path, ExtractControl& control,
                 ReadMode mode = ReadMode::Secure);

}  // namespace arl::cd
