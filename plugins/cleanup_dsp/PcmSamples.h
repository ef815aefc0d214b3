// Conversion between interleaved PCM bytes (8-bit unsigned, 16-bit signed little-endian) and
// floating-point samples in [-1, 1).
#pragma once

#include <cstddef>
#include <cstdint>

namespace arl::cleanup {

// True for the sample widths the clean-up engines take.
bool IsSupportedPcmWidth(uint16_t bits);

// Decodes `samples` samples of `bits` bits from `in` into `out`.
void DecodePcm(const uint8_t* in, uint16_t bits, std::size_t samples, float* out);
// Encodes with rounding to the nearest step and clipping at full scale.
void EncodePcm(const float* in, uint16_t bits, std::size_t samples, uint8_t* out);

}  // namespace arl::cleanup
