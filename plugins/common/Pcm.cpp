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

namespace {

// Rounds to the nearest integer, halves to even (as nearbyint does in the default rounding mode),
// without a library call: adding and taking away 1.5 × 2^52 leaves no bits below the point. Only
// for |v| < 2^51; callers clamp first. NaN becomes 0.
inline double RoundHalfEven(double v) {
  if (!(v == v)) return 0.0;
  constexpr double kShift = 6755399441055744.0;
  v = std::clamp(v, -1048576.0, 1048576.0);
  return (v + kShift) - kShift;
}

}  // namespace

void EncodePcm(const double* in, std::size_t count, int bits, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      const double v = std::clamp(RoundHalfEven(in[i]), -128.0, 127.0);
      out[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double v = std::clamp(RoundHalfEven(in[i]), -32768.0, 32767.0);
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out[2 * i] = static_cast<uint8_t>(u & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
  }
}

// libsox's scale is the sample shifted to the top of 32 bits: exact in integers both ways.
void DecodeToSox(const uint8_t* in, std::size_t count, int bits, int32_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(in[i]) - 128) << 24);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    out[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << 16);
  }
}

// The value divided by 2^shift, rounded to the nearest integer with halves to even.
template <int Shift>
inline int32_t ShiftRoundHalfEven(int32_t v) {
  constexpr int32_t kMask = (int32_t{1} << Shift) - 1;
  constexpr int32_t kHalf = int32_t{1} << (Shift - 1);
  const int32_t q = v >> Shift;  // floor
  const int32_t rest = v & kMask;
  return q + ((rest + (q & 1)) > kHalf ? 1 : 0);
}

void EncodeFromSox(const int32_t* in, std::size_t count, int bits, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      const int32_t v = std::min(ShiftRoundHalfEven<24>(in[i]), 127);
      out[i] = static_cast<uint8_t>(v + 128);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(std::min(ShiftRoundHalfEven<16>(in[i]), 32767)));
    out[2 * i] = static_cast<uint8_t>(u & 0xFF);
    out[2 * i + 1] = static_cast<uint8_t>(u >> 8);
  }
}

double PeakOf(const double* samples, std::size_t count) {
  double peak = 0.0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

}  // namespace arl::fx
