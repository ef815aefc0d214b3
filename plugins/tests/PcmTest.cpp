// Sample conversion: the integer paths to and from libsox's 32-bit scale and the rounding of
// processed samples give exactly what dividing, multiplying and rounding in doubles gives
// (nearest step, halves to even, clamped to the format's range).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Pcm.h"

namespace {

using arl::fx::DecodeToSox;
using arl::fx::EncodeFromSox;
using arl::fx::EncodePcm;

// The conversion as the formula states it.
int ReferenceFromSox(int32_t v, int bits) {
  // One 8-bit step is 2^24 on libsox's 32-bit scale, and one 16-bit step is 2^16. nearbyint in the
  // default rounding mode rounds halves to even: 98304/65536 = 1.5 → 2, and 32768/65536 = 0.5 → 0.
  // INT32_MAX/65536 ≈ 32768.0 is clamped to 32767.
  const double scale = bits == 8 ? 16777216.0 : 65536.0;
  const double lo = bits == 8 ? -128.0 : -32768.0;
  const double hi = bits == 8 ? 127.0 : 32767.0;
  return static_cast<int>(std::fmin(std::fmax(std::nearbyint(static_cast<double>(v) / scale), lo), hi));
}

// 8-bit WAV samples are unsigned with 128 as zero. 16-bit samples are signed little-endian, so
// bytes 0x00 0x80 read as −32768.
int Stored(const uint8_t* p, int bits) {
  if (bits == 8) return static_cast<int>(p[0]) - 128;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

std::vector<int32_t> SoxValues(int bits) {
  // one is the size of one output step. Sums are formed in int64_t so that, e.g., −32768·65536 −
  // 32769 can be tested and dropped instead of overflowing.
  const int32_t one = bits == 8 ? int32_t{1} << 24 : int32_t{1} << 16;
  std::vector<int32_t> v = {0, 1, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  // Around every kind of step boundary: exact steps, halves on odd and even steps, either side.
  for (int32_t step : {0, 1, 2, 3, -1, -2, -3, 126, 127, -127, -128, 32766, 32767, -32767, -32768}) {
    // 8-bit output only has steps −128…127, so 16-bit step values are skipped.
    if (bits == 8 && (step > 127 || step < -128)) continue;
    const int64_t base = int64_t{step} * one;
    for (int64_t d : {int64_t{0}, int64_t{one / 2}, int64_t{one / 2} - 1, int64_t{one / 2} + 1, int64_t{-one / 2},
                      int64_t{-one / 2} - 1, int64_t{-one / 2} + 1, int64_t{one} - 1, int64_t{1}, int64_t{-1}}) {
      const int64_t x = base + d;
      if (x >= std::numeric_limits<int32_t>::min() && x <= std::numeric_limits<int32_t>::max())
        v.push_back(static_cast<int32_t>(x));
    }
  }
  // And a spread over the whole range.
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed seed makes the 20000 pseudo-random values the same on every run. The uint32_t
    // arithmetic wraps modulo 2^32.
    seed = seed * 1664525u + 1013904223u;
    v.push_back(static_cast<int32_t>(seed));
  }
  return v;
}

class PcmBits : public ::testing::TestWithParam<int> {};

TEST_P(PcmBits, FromSoxRoundsLikeTheFormula) {
  const int bits = GetParam();
  const std::vector<int32_t> values = SoxValues(bits);
  std::vector<uint8_t> bytes(values.size() * static_cast<std::size_t>(bits / 8));
  EncodeFromSox(values.data(), values.size(), bits, bytes.data());
  for (std::size_t i = 0; i < values.size(); ++i)
    ASSERT_EQ(Stored(bytes.data() + i * static_cast<std::size_t>(bits / 8), bits), ReferenceFromSox(values[i], bits))
        << values[i];
}

TEST_P(PcmBits, ToSoxAndBackIsExact) {
  const int bits = GetParam();
  // Every possible stored value is covered: 256 bytes for 8 bits, and 65536 little-endian pairs
  // for 16 bits.
  const int count = bits == 8 ? 256 : 65536;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(count * bits / 8));
  for (int i = 0; i < count; ++i) {
    if (bits == 8) {
      bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
    } else {
      bytes[static_cast<std::size_t>(2 * i)] = static_cast<uint8_t>(i & 0xFF);
      bytes[static_cast<std::size_t>(2 * i + 1)] = static_cast<uint8_t>(i >> 8);
    }
  }
  std::vector<int32_t> sox(static_cast<std::size_t>(count));
  DecodeToSox(bytes.data(), sox.size(), bits, sox.data());
  const double scale = bits == 8 ? 16777216.0 : 65536.0;
  for (int i = 0; i < count; ++i) {
    const int value = Stored(bytes.data() + static_cast<std::size_t>(i * bits / 8), bits);
    // Decoding must be an exact multiply: for example, the 8-bit byte 0 is −128, which becomes
    // −128·2^24 = INT32_MIN. Encoding back must then reproduce every byte.
    ASSERT_EQ(sox[static_cast<std::size_t>(i)], static_cast<int32_t>(value * scale)) << value;
  }
  std::vector<uint8_t> back(bytes.size());
  EncodeFromSox(sox.data(), sox.size(), bits, back.data());
  EXPECT_EQ(back, bytes);
}

TEST_P(PcmBits, ProcessedSamplesRoundToNearestEven) {
  const int bits = GetParam();
  const double lo = bits == 8 ? -128.0 : -32768.0;
  const double hi = bits == 8 ? 127.0 : 32767.0;
  // 0.5 → 0, 1.5 → 2 and 2.5 → 2 check halves-to-even. 127.5 → 128 must clamp to 127 for 8 bits.
  // Infinities and ±1e300 must clamp rather than overflow an integer conversion.
  std::vector<double> values = {0.0,   -0.0,  0.5,    1.5,     2.5,    -0.5,   -1.5,  -2.5,    0.49999999,
                                0.5000001, 126.5, 127.49, 127.5,   -128.5, -128.49, 32766.5, 32767.5,
                                -32768.5, 1e9,   -1e9,   1e300,   -1e300, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // Roughly −33000 to +33000 with varied fractions, so values both inside and beyond the 16-bit
  // range are encoded.
  for (int i = 0; i < 20000; ++i) values.push_back((i - 10000) * 3.3 + 0.25 * (i % 5));
  std::vector<uint8_t> bytes(values.size() * static_cast<std::size_t>(bits / 8));
  EncodePcm(values.data(), values.size(), bits, bytes.data());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int expected = static_cast<int>(std::fmin(std::fmax(std::nearbyint(values[i]), lo), hi));
    ASSERT_EQ(Stored(bytes.data() + i * static_cast<std::size_t>(bits / 8), bits), expected) << values[i];
  }
  // A sample that is not a number is written as silence.
  const std::vector<double> nan(9, std::numeric_limits<double>::quiet_NaN());
  // The output is prefilled with 0xAA so an unwritten sample cannot pass as silence. Silence reads
  // back as 0, which is byte 128 for 8 bits.
  std::vector<uint8_t> silent(nan.size() * static_cast<std::size_t>(bits / 8), 0xAA);
  EncodePcm(nan.data(), nan.size(), bits, silent.data());
  for (std::size_t i = 0; i < nan.size(); ++i) EXPECT_EQ(Stored(silent.data() + i * static_cast<std::size_t>(bits / 8), bits), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, PcmBits, ::testing::Values(8, 16));

}  // namespace
