// Peak levels of PCM blocks in percent of full scale, per channel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arl::engine {

struct PeakPair {
  int left = 0;   // percent 0..100
  int right = 0;  // equals left for mono
};

// Peaks of `frames` frames of 8-bit (unsigned) or 16-bit (signed LE) samples.
PeakPair MeasurePeaks(const uint8_t* data, std::size_t frames, int bits, int channels);

}  // namespace arl::engine
