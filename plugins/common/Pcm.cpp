// PCM sample conversion.
#include "Pcm.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// without a library call: adding and taking away 1.5 × 2^52 leaves no bits below the point (the
// value is clamped into a range where that holds first). NaN becomes 0.
constexpr double kRoundShift = 6755399441055744.0;
inline double RoundHalfEven(double v) {
  v = v == v ? v : 0.0;
  v = std::min(std::max(v, -1048576.0), 1048576.0);
  return (v + kRoundShift) - kRoundShift;
}

// The value divided by 2^Shift, rounded to the nearest integer with halves to even: the rest
// plus just under a half, plus one more for an odd quotient, carries into the quotient exactly
// when it should. No branch, no overflow.
template <int Shift>
inline int32_t ShiftRoundHalfEven(int32_t v) {
  constexpr int32_t kMask = (int32_t{1} << Shift) - 1;
  constexpr int32_t kJustUnderHalf = (int32_t{1} << (Shift - 1)) - 1;
  const int32_t q = v >> Shift;  // floor
  return q + (((v & kMask) + kJustUnderHalf + (q & 1)) >> Shift);
}

inline void PutS16(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

#if defined(__SSE2__)
inline __m128i ShiftRoundHalfEven16(__m128i v) {
  const __m128i q = _mm_srai_epi32(v, 16);
  const __m128i rest = _mm_and_si128(v, _mm_set1_epi32(0xFFFF));
  const __m128i odd = _mm_and_si128(q, _mm_set1_epi32(1));
  return _mm_add_epi32(q, _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(rest, _mm_set1_epi32(0x7FFF)), odd), 16));
}
#endif

}  // namespace

void EncodePcm(const double* in, std::size_t count, int bits, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      const double v = std::min(std::max(RoundHalfEven(in[i]), -128.0), 127.0);
      out[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
    }
    return;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  // Two samples at a time; the stores are little-endian, as the data is.
  const __m128d shift = _mm_set1_pd(kRoundShift);
  const __m128d lo = _mm_set1_pd(-32768.0);
  const __m128d hi = _mm_set1_pd(32767.0);
  for (; i + 4 <= count; i += 4) {
    __m128d a = _mm_loadu_pd(in + i);
    __m128d b = _mm_loadu_pd(in + i + 2);
    a = _mm_and_pd(a, _mm_cmpord_pd(a, a));  // NaN → 0
    b = _mm_and_pd(b, _mm_cmpord_pd(b, b));
    a = _mm_min_pd(_mm_max_pd(a, lo), hi);
    b = _mm_min_pd(_mm_max_pd(b, lo), hi);
    a = _mm_sub_pd(_mm_add_pd(a, shift), shift);
    b = _mm_sub_pd(_mm_add_pd(b, shift), shift);
    const __m128i ints = _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(ints, ints));
  }
#endif
  for (; i < count; ++i) {
    const double v = std::min(std::max(RoundHalfEven(in[i]), -32768.0), 32767.0);
    PutS16(out + 2 * i, static_cast<int32_t>(v));
  }
}

// libsox's scale is the sample shifted to the top of 32 bits: exact in integers both ways.
void DecodeToSox(const uint8_t* in, std::size_t count, int bits, int32_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(in[i]) - 128) << 24);
    return;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  // A 16-bit sample put in the upper half of a 32-bit lane is the sample shifted up by 16.
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(zero, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(zero, v));
  }
#endif
  for (; i < count; ++i) {
    const auto v = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    out[i] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) << 16);
  }
}

void EncodeFromSox(const int32_t* in, std::size_t count, int bits, uint8_t* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < count; ++i) {
      const int32_t v = std::min(ShiftRoundHalfEven<24>(in[i]), 127);
      out[i] = static_cast<uint8_t>(v + 128);
    }
    return;
  }
  std::size_t i = 0;
#if defined(__SSE2__)
  // The pack saturates: a value rounded up to 32768 becomes 32767.
  for (; i + 8 <= count; i += 8) {
    const __m128i a = ShiftRoundHalfEven16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    const __m128i b = ShiftRoundHalfEven16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_packs_epi32(a, b));
  }
#endif
  for (; i < count; ++i) PutS16(out + 2 * i, std::min(ShiftRoundHalfEven<16>(in[i]), 32767));
}

double PeakOf(const double* samples, std::size_t count) {
  double peak = 0.0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

}  // namespace arl::fx
