// WAV headers for the benchmarks' generated fixtures: little-endian fields and the header of a
// plain PCM file, so that each benchmark only makes up its samples.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace arlbench {

inline void PutU16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v & 0xFF);
  at[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// The header of a PCM WAV file of `dataBytes` sample bytes: 44 bytes (16-byte "fmt " chunk), or
// 46 with `fmtExtraSize` (18-byte "fmt " chunk ending in a zero extra size).
inline std::vector<uint8_t> PcmWaveHeader(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                                          bool fmtExtraSize = false) {
  const uint32_t fmtBytes = fmtExtraSize ? 18 : 16;
  std::vector<uint8_t> h(28 + fmtBytes);
  const auto align = static_cast<uint16_t>(channels * bits / 8);
  std::memcpy(&h[0], "RIFF", 4);
  PutU32(&h[4], 20 + fmtBytes + dataBytes);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  PutU32(&h[16], fmtBytes);
  PutU16(&h[20], 1);
  PutU16(&h[22], channels);
  PutU32(&h[24], rate);
  PutU32(&h[28], rate * align);
  PutU16(&h[32], align);
  PutU16(&h[34], bits);
  if (fmtExtraSize) PutU16(&h[36], 0);
  std::memcpy(&h[20 + fmtBytes], "data", 4);
  PutU32(&h[24 + fmtBytes], dataBytes);
  return h;
}

// Writes that header to `f`; false when it could not be written.
inline bool WritePcmWaveHeader(std::FILE* f, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                               bool fmtExtraSize = false) {
  const std::vector<uint8_t> h = PcmWaveHeader(channels, rate, bits, dataBytes, fmtExtraSize);
  return std::fwrite(h.data(), 1, h.size(), f) == h.size();
}

}  // namespace arlbench
