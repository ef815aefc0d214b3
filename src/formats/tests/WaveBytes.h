// Builds WAV/RIFF files byte by byte for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace formatstest {

using Bytes = std::vector<uint8_t>;

inline Bytes Chunk(const char (&id)[5], const Bytes& body) {
  Bytes out;
  arltest::PutTag(out, id);
  arltest::PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1u) out.push_back(0);
  return out;
}

inline Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, std::size_t size = 16,
                     uint16_t blockAlignOverride = 0xFFFF) {
  Bytes b;
  const uint16_t align = blockAlignOverride != 0xFFFF ? blockAlignOverride : static_cast<uint16_t>(channels * (bits / 8));
  arltest::PutU16(b, tag);
  arltest::PutU16(b, channels);
  arltest::PutU32(b, rate);
  arltest::PutU32(b, rate * align);
  arltest::PutU16(b, align);
  arltest::PutU16(b, bits);
  b.resize(size, 0);
  return b;
}

inline Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  arltest::PutTag(body, "WAVE");
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  arltest::PutTag(out, "RIFF");
  arltest::PutU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline Bytes Ramp(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// Offsets of every top-level chunk inside the RIFF form: (id, offset of header).
inline std::vector<std::pair<std::string, std::size_t>> ListChunks(const Bytes& file) {
  std::vector<std::pair<std::string, std::size_t>> out;
  std::size_t pos = 12;
  while (pos + 8 <= file.size()) {
    out.emplace_back(std::string(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4), pos);
    const uint32_t size = arltest::GetU32(file, pos + 4);
    pos += 8 + size + (size & 1u);
  }
  return out;
}

}  // namespace formatstest
