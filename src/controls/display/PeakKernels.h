// Inner loops of the peak build and of the cache path: minimum and maximum of one block of
// tightly packed frames, and of a run of peak entries. SSE2 where the compiler offers it (every
// x86-64 target), plain loops elsewhere; both give the same results.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PeakCache.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ARL_DISPLAY_HAVE_AVX2_PATH 1
#endif

namespace arl::display::kernels {

// One block of 32 frames of C channels (1 or 2) of T (uint8_t or int16_t, little-endian) at p;
// out[c] receives channel c's (minimum, maximum).
template <typename T, int C>
inline void BlockMinMax(const uint8_t* p, PeakPair* out) {
  constexpr int kValues = 32 * C;
#if defined(__SSE2__)
  if constexpr (sizeof(T) == 2) {
    constexpr int kVectors = kValues / 8;
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hi = lo;
    for (int i = 1; i < kVectors; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      lo = _mm_min_epi16(lo, v);
      hi = _mm_max_epi16(hi, v);
    }
    lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 8));
    hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 8));
    lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 4));
    hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 4));
    if constexpr (C == 1) {
      lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 2));
      hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 2));
    }
    const auto l = static_cast<uint32_t>(_mm_cvtsi128_si32(lo));
    const auto h = static_cast<uint32_t>(_mm_cvtsi128_si32(hi));
    out[0] = {static_cast<int16_t>(l & 0xFFFF), static_cast<int16_t>(h & 0xFFFF)};
    if constexpr (C == 2) out[1] = {static_cast<int16_t>(l >> 16), static_cast<int16_t>(h >> 16)};
    return;
  } else {
    constexpr int kVectors = kValues / 16;
    __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hi = lo;
    for (int i = 1; i < kVectors; ++i) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
      lo = _mm_min_epu8(lo, v);
      hi = _mm_max_epu8(hi, v);
    }
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 8));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 8));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 4));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 4));
    lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 2));
    hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 2));
    if constexpr (C == 1) {
      lo = _mm_min_epu8(lo, _mm_srli_si128(lo, 1));
      hi = _mm_max_epu8(hi, _mm_srli_si128(hi, 1));
    }
    const auto l = static_cast<uint32_t>(_mm_cvtsi128_si32(lo));
    const auto h = static_cast<uint32_t>(_mm_cvtsi128_si32(hi));
    out[0] = {static_cast<int16_t>(l & 0xFF), static_cast<int16_t>(h & 0xFF)};
    if constexpr (C == 2) out[1] = {static_cast<int16_t>((l >> 8) & 0xFF), static_cast<int16_t>((h >> 8) & 0xFF)};
    return;
  }
#else
  for (int c = 0; c < C; ++c) {
    int lo = 0;
    int hi = 0;
    for (int f = 0; f < 32; ++f) {
      const uint8_t* s = p + (f * C + c) * static_cast<int>(sizeof(T));
      const int v = sizeof(T) == 1 ? s[0] : static_cast<int16_t>(static_cast<uint16_t>(s[0] | (s[1] << 8)));
      if (f == 0) {
        lo = hi = v;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    out[c] = {static_cast<int16_t>(lo), static_cast<int16_t>(hi)};
  }
#endif
}

// Smallest minimum and largest maximum of entries [first, first + count), count >= 1.
inline PeakPair RunMinMax(const PeakPair* entries, size_t count) {
  size_t i = 0;
  int lo = entries[0].min;
  int hi = entries[0].max;
#if defined(__SSE2__)
  if (count >= 8) {
    // Pairs are (min, max) int16 couples: even lanes hold minima, odd lanes maxima.
    __m128i vlo = _mm_set1_epi16(INT16_MAX);
    __m128i vhi = _mm_set1_epi16(INT16_MIN);
    for (; i + 4 <= count; i += 4) {
      __m128i v;
      std::memcpy(&v, entries + i, sizeof v);
      vlo = _mm_min_epi16(vlo, v);
      vhi = _mm_max_epi16(vhi, v);
    }
    int16_t los[8];
    int16_t his[8];
    std::memcpy(los, &vlo, sizeof los);
    std::memcpy(his, &vhi, sizeof his);
    for (int k = 0; k < 8; k += 2) {
      lo = std::min<int>(lo, los[k]);
      hi = std::max<int>(hi, his[k + 1]);
    }
  }
#endif
  for (; i < count; ++i) {
    lo = std::min<int>(lo, entries[i].min);
    hi = std::max<int>(hi, entries[i].max);
  }
  return {static_cast<int16_t>(lo), static_cast<int16_t>(hi)};
}

#if defined(ARL_DISPLAY_HAVE_AVX2_PATH)
// Runs of whole 16-bit stereo blocks on processors with AVX2 (checked by the caller): each
// block's eight 16-byte vectors are folded to one [L R L R L R L R] vector, four blocks at a
// time are reduced together, and their pairs are written to the two channel lists.
namespace avx2 {

__attribute__((target("avx2"))) inline __m128i Fold4Min(const __m128i* v) {
  const __m128i x = _mm_min_epi16(_mm_unpacklo_epi32(v[0], v[1]), _mm_unpackhi_epi32(v[0], v[1]));
  const __m128i y = _mm_min_epi16(_mm_unpacklo_epi32(v[2], v[3]), _mm_unpackhi_epi32(v[2], v[3]));
  return _mm_min_epi16(_mm_unpacklo_epi64(x, y), _mm_unpackhi_epi64(x, y));
}
__attribute__((target("avx2"))) inline __m128i Fold4Max(const __m128i* v) {
  const __m128i x = _mm_max_epi16(_mm_unpacklo_epi32(v[0], v[1]), _mm_unpackhi_epi32(v[0], v[1]));
  const __m128i y = _mm_max_epi16(_mm_unpacklo_epi32(v[2], v[3]), _mm_unpackhi_epi32(v[2], v[3]));
  return _mm_max_epi16(_mm_unpacklo_epi64(x, y), _mm_unpackhi_epi64(x, y));
}

__attribute__((target("avx2"))) inline void StereoBlocks16(const uint8_t* data, size_t count, PeakPair* left,
                                                           PeakPair* right) {
  size_t b = 0;
  for (; b + 4 <= count; b += 4) {
    __m128i lo[4];
    __m128i hi[4];
    for (int k = 0; k < 4; ++k) {
      const auto* p = reinterpret_cast<const __m256i*>(data + (b + static_cast<size_t>(k)) * 128);
      const __m256i v0 = _mm256_loadu_si256(p);
      const __m256i v1 = _mm256_loadu_si256(p + 1);
      const __m256i v2 = _mm256_loadu_si256(p + 2);
      const __m256i v3 = _mm256_loadu_si256(p + 3);
      const __m256i l = _mm256_min_epi16(_mm256_min_epi16(v0, v1), _mm256_min_epi16(v2, v3));
      const __m256i h = _mm256_max_epi16(_mm256_max_epi16(v0, v1), _mm256_max_epi16(v2, v3));
      lo[k] = _mm_min_epi16(_mm256_castsi256_si128(l), _mm256_extracti128_si256(l, 1));
      hi[k] = _mm_max_epi16(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    }
    const __m128i mins = Fold4Min(lo);  // [aL aR bL bR cL cR dL dR]
    const __m128i maxs = Fold4Max(hi);
    const __m128i ab = _mm_shuffle_epi32(_mm_unpacklo_epi16(mins, maxs), _MM_SHUFFLE(3, 1, 2, 0));  // aL bL aR bR
    const __m128i cd = _mm_shuffle_epi32(_mm_unpackhi_epi16(mins, maxs), _MM_SHUFFLE(3, 1, 2, 0));  // cL dL cR dR
    _mm_storeu_si128(reinterpret_cast<__m128i*>(left + b), _mm_unpacklo_epi64(ab, cd));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(right + b), _mm_unpackhi_epi64(ab, cd));
  }
  PeakPair o[2];
  for (; b < count; ++b) {
    BlockMinMax<int16_t, 2>(data + b * 128, o);
    left[b] = o[0];
    right[b] = o[1];
  }
}

inline bool Available() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

}  // namespace avx2
#endif

// Whole blocks of tightly packed frames, one after another.
template <typename T, int C>
void FullBlocks(const uint8_t* data, size_t count, PeakPair* out0, PeakPair* out1) {
  constexpr size_t kBytes = 32 * C * sizeof(T);
  PeakPair o[2];
  for (size_t b = 0; b < count; ++b) {
    BlockMinMax<T, C>(data + b * kBytes, o);
    out0[b] = o[0];
    if constexpr (C == 2) out1[b] = o[1];
  }
}

// `count` whole blocks at `data` into the channel lists (out1 unused for one channel).
using FullBlocksFn = void (*)(const uint8_t* data, size_t count, PeakPair* out0, PeakPair* out1);

// The fastest routine for whole blocks of a layout (8 or 16 bits, 1 or 2 channels); null when
// the frames carry padding and must be read one at a time.
inline FullBlocksFn PickFullBlocks(uint16_t bitsPerSample, uint16_t channels, uint16_t blockAlign) {
  if (blockAlign != channels * (bitsPerSample / 8)) return nullptr;
#if defined(ARL_DISPLAY_HAVE_AVX2_PATH) && !defined(ARL_DISPLAY_NO_AVX2)
  if (bitsPerSample == 16 && channels == 2 && avx2::Available()) return &avx2::StereoBlocks16;
#endif
  if (bitsPerSample == 16) return channels == 1 ? &FullBlocks<int16_t, 1> : &FullBlocks<int16_t, 2>;
  return channels == 1 ? &FullBlocks<uint8_t, 1> : &FullBlocks<uint8_t, 2>;
}

}  // namespace arl::display::kernels
