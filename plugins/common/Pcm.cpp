// PCM sample conversion.
#include "Pcm.h"

#include <algorithm>
#include <cmath>

namespace arl::fx {

void DecodePcm(const uint8_t* in, std::size_t count, int bits, double* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<double>(static_cast<int>(in[i]) - 128);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    out[i] = static_cast<double>(v);
  }
}

void EncodePcm(const double* in, std::size_t count, int bits, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      const double v = std::clamp(std::nearbyint(in[i]), -128.0, 127.0);
      out[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double v = std::clamp(std::nearbyint(in[i]), -32768.0, 32767.0);
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[2 * i] = static_cast<uint8_t>(u & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
  }
}

void DecodeToSox(const uint8_t* in, std::size_t count, int bits, int32_t* out) {
  std::vector<double> tmp(count);
  DecodePcm(in, count, bits, tmp.data());
  const double scale = bits == 8 ? 16777216.0 : 65536.0;
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<int32_t>(tmp[i] * scale);
}

void EncodeFromSox(const int32_t* in, std::size_t count, int bits, uint8_t* out) {
  std::vector<double> tmp(count);
  const double scale = bits == 8 ? 16777216.0 : 65536.0;
  for (std::size_t i = 0; i < count; ++i) tmp[i] = static_cast<double>(in[i]) / scale;
  EncodePcm(tmp.data(), count, bits, out);
}

double PeakOf(const double* samples, std::size_t count) {
  double peak = 0.0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

}  // namespace arl::fx
