/*
 * Converts between interleaved PCM bytes and floats near -1..1. 8-bit samples are unsigned with
 * 128 as zero, and 16-bit samples are signed little-endian. Both are scaled by 2^(bits - 1).
 */
#include "PcmSamples.h"

#include <cmath>

namespace arl::cleanup {

bool IsSupportedPcmWidth(uint16_t bits) { return bits == 8 || bits == 16; }

void DecodePcm(const uint8_t* in, uint16_t bits, std::size_t samples, float* out) {
  if (bits == 8) {
    // For example, byte 0 becomes -1.0 and byte 255 becomes 0.9921875.
    for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<float>(static_cast<int>(in[i]) - 128) / 128.0f;
    return;
  }
  for (std::size_t i = 0; i < samples; ++i) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    out[i] = static_cast<float>(v) / 32768.0f;
  }
}

void EncodePcm(const float* in, uint16_t bits, std::size_t samples, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < samples; ++i) {
      float v = std::nearbyint(in[i] * 128.0f);
      // The value is rounded and then clamped, so an input of 1.0 gives 128, which is stored as
      // 127 instead of wrapping.
      v = v > 127.0f ? 127.0f : (v < -128.0f ? -128.0f : v);
      out[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
    }
    return;
  }
  for (std::size_t i = 0; i < samples; ++i) {
    float v = std::nearbyint(in[i] * 32768.0f);
    // For example, 1.0 gives 32768, which is clamped to 32767.
    v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
    const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[2 * i] = static_cast<uint8_t>(s & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(s >> 8);
  }
}

}  // namespace arl::cleanup
