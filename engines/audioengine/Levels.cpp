/*
 * Finds the largest sample magnitude per channel over a block and turns it into a rounded percent
 * of full scale.
 */
#include "Levels.h"

#include <algorithm>
#include <cstdlib>

namespace arl::engine {
namespace {
// Rounds to the nearest percent and caps at 100: peak 16384 of 32767 gives (1638400 + 16383) /
// 32767 = 50, while an 8-bit sample of 0 measures 128 and would give 101 without the cap.
int Percent(int peak, int full) { return std::min(100, (peak * 100 + full / 2) / full); }
}  // namespace

PeakPair MeasurePeaks(const uint8_t* data, std::size_t frames, int bits, int channels) {
  int peak[2] = {0, 0};
  // Only channels 0 and 1 are read, with samples strided by the full channel count; for mono both
  // results come from channel 0.
  const int stereo = channels == 2 ? 1 : 0;
  if (bits == 8) {
    for (std::size_t i = 0; i < frames; ++i) {
      for (int c = 0; c <= stereo; ++c) peak[c] = std::max(peak[c], std::abs(data[i * channels + c] - 128));
    }
    PeakPair p{Percent(peak[0], 127), Percent(peak[stereo], 127)};
    return p;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c <= stereo; ++c) {
      const std::size_t at = (i * channels + c) * 2;
      const auto s = static_cast<int16_t>(static_cast<uint16_t>(data[at] | (data[at + 1] << 8)));
      peak[c] = std::max(peak[c], std::abs(static_cast<int>(s)));
    }
  }
  return PeakPair{Percent(peak[0], 32767), Percent(peak[stereo], 32767)};
}

}  // namespace arl::engine
