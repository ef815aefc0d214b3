// The output formats offered for a PCM source: bit rate, sample rate and channel count, each
// one the WMA encoder accepts, listed from the smallest file to the best sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WaveFormat.h"

namespace pcmtowma {

struct OutputFormat {
  uint32_t bitRate = 0;     // bit/s
  uint32_t sampleRate = 0;  // Hz
  uint16_t channels = 0;
};

// Empty when the source is not 8/16-bit PCM, mono or stereo, at a positive rate. The last entry
// keeps the source's rate (or the highest one the encoder takes) and channels at the best rate.
std::vector<OutputFormat> OutputFormatsFor(const arl::WaveFormat& source);

// "128 kbps, 44 kHz, stereo".
std::string Describe(const OutputFormat& format);

// True when the source format block describes PCM the encoder can take.
bool IsUsableSource(const arl::WaveFormat& source);

}  // namespace pcmtowma
