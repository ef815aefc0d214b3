// 16-bit PCM WAV fixtures for the editor's window tests: written from interleaved samples, and
// read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaveFile.h"

namespace arltest {

inline void WriteWave16(const std::string& path, uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  PutTag(b, "RIFF");
  PutU32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, channels);
  PutU32(b, rate);
  PutU32(b, rate * 2u * channels);
  PutU16(b, static_cast<uint16_t>(2 * channels));
  PutU16(b, 16);
  PutTag(b, "data");
  PutU32(b, dataBytes);
  for (int16_t v : samples) PutU16(b, static_cast<uint16_t>(v));
  WriteBytes(path, b);
}

// The samples of a 16-bit WAV file, interleaved; empty when it cannot be read.
inline std::vector<int16_t> ReadWave16(const std::string& path) {
  arl::WaveReader reader;
  std::vector<int16_t> out;
  if (arl::OpenWaveForReading(path, reader) != arl::kWaveOk) return out;
  out.resize(reader.dataSize / 2);
  uint32_t got = 0;
  if (!out.empty()) arl::ReadWaveData(reader, 0, reader.dataSize, got, out.data());
  arl::CloseWaveReader(reader);
  out.resize(got / 2);
  return out;
}

}  // namespace arltest
