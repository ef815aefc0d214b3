// Finding a disc image among the ripping engine's drives and ripping one of its tracks as the
// progress dialog does, for tests that check what was written to an image. Header-only: the
// test programs that include it link the ripping engine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CdImage.h"
#include "Ripping.h"

namespace arltest {

// The drive whose description names `cueName` (after a rescan of the image folder); -1 when none.
inline int ImageDrive(const std::string& cueName) {
  const int n = ASPIGetNumCDDrives();
  for (int d = 0; d < n; ++d) {
    char letter = 0;
    char text[255] = {};
    if (ASPIGetDriveDetails(d, &letter, text) == 0 && std::strstr(text, cueName.c_str()) != nullptr) return d;
  }
  return -1;
}

// Rips track `track` (1-based) of `drive` into `out`, polling the engine until the rip ends, and
// returns the samples of the file; a rip that does not finish is a test failure.
inline std::vector<uint8_t> RipImageTrack(int drive, int track, const std::string& out) {
  EXPECT_EQ(ASPISaveTrackToFile(drive, track, out.c_str()), 0);
  for (;;) {
    const int s = ASPIGetCDRippingStatus();
    if (s != 0 && s != 10) {
      EXPECT_EQ(s, 11);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WaveData(out);
}

}  // namespace arltest
