// PCM sample conversion for 8-bit (unsigned) and 16-bit (signed) data. Samples are handled in
// the format's own signed units: -128..127 for 8 bits, -32768..32767 for 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace arl::fx {

inline int FullScale(int bits) { return bits == 8 ? 127 : 32767; }

// Reads `count` samples into signed units.
void DecodePcm(const uint8_t* in, std::size_t count, int bits, double* out);
// Writes `count` samples, rounding to the nearest step and clamping to the format's range.
void EncodePcm(const double* in, std::size_t count, int bits, uint8_t* out);

// libsox's 32-bit sample scale: signed units shifted to the top bits, and back with rounding.
void DecodeToSox(const uint8_t* in, std::size_t count, int bits, int32_t* out);
void EncodeFromSox(const int32_t* in, std::size_t count, int bits, uint8_t* out);

// Largest absolute sample value of a block.
double PeakOf(const double* samples, std::size_t count);

}  // namespace arl::fx
