// Small WAV fixtures for the display tests, written byte by byte.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace displaytest {

// A canonical RIFF/WAVE file: 18-byte "fmt " chunk then "data". `blockAlign` 0xFFFF means the
// usual channels × bits / 8.
inline void WriteWav(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels,
                     const std::vector<uint8_t>& data, uint32_t blockAlign = 0xFFFF) {
  using arltest::PutTag;
  using arltest::PutU16;
  using arltest::PutU32;
  const uint16_t align = blockAlign == 0xFFFF ? static_cast<uint16_t>(channels * bits / 8)
                                              : static_cast<uint16_t>(blockAlign);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  PutU32(out, static_cast<uint32_t>(4 + 8 + 18 + 8 + data.size() + (data.size() & 1)));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 18);
  PutU16(out, 1);
  PutU16(out, channels);
  PutU32(out, rate);
  PutU32(out, rate * align);
  PutU16(out, align);
  PutU16(out, bits);
  PutU16(out, 0);
  PutTag(out, "data");
  PutU32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  arltest::WriteBytes(path, out);
}

// `n` bytes of noise, the same for the same seed.
inline std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// Interleaved 16-bit samples as little-endian bytes.
inline std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  out.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    const auto u = static_cast<uint16_t>(s);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

}  // namespace displaytest
