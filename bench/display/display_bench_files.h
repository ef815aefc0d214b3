// WAV files for the display benchmarks: a long tone written in blocks, or a sparse file of a
// given size (its data reads as silence without taking disk space).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchWave.h"

namespace displaybench {

// A 16-bit stereo tone: 440 Hz left, 660 Hz right, with a slow swell so that the envelope moves.
inline bool WriteTone(const std::string& path, uint32_t rate, uint32_t frames, double seconds_per_swell = 7.0) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const auto h = arlbench::PcmWaveHeader(2, rate, 16, frames * 4, true);  // 18-byte "fmt " chunk
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
  std::vector<uint8_t> block(65520);
  uint32_t frame = 0;
  const double twoPi = 6.283185307179586;
  while (ok && frame < frames) {
    const uint32_t n = std::min<uint32_t>(frames - frame, static_cast<uint32_t>(block.size() / 4));
    for (uint32_t i = 0; i < n; ++i, ++frame) {
      const double t = static_cast<double>(frame) / rate;
      const double swell = 0.55 + 0.4 * std::sin(twoPi * t / seconds_per_swell);
      const auto l = static_cast<int16_t>(32000.0 * swell * std::sin(twoPi * 440.0 * t));
      const auto r = static_cast<int16_t>(26000.0 * (1.0 - swell * 0.8) * std::sin(twoPi * 660.0 * t));
      arlbench::PutU16(&block[4 * i], static_cast<uint16_t>(l));
      arlbench::PutU16(&block[4 * i + 2], static_cast<uint16_t>(r));
    }
    ok = std::fwrite(block.data(), 1, 4 * n, f) == 4 * n;
  }
  return std::fclose(f) == 0 && ok;
}

// 16-bit stereo plucked notes: a new note every 0.6 s with a fast attack and an exponential
// decay, panned between the channels, over a quiet noise floor.
inline bool WriteNotes(const std::string& path, uint32_t rate, uint32_t frames) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const auto h = arlbench::PcmWaveHeader(2, rate, 16, frames * 4, true);  // 18-byte "fmt " chunk
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
  std::vector<uint8_t> block(65520);
  const double scale[] = {220.0, 246.9, 277.2, 329.6, 370.0, 440.0, 329.6, 277.2};
  const double twoPi = 6.283185307179586;
  const double noteLength = 0.6;
  uint32_t noise = 12345;
  uint32_t frame = 0;
  while (ok && frame < frames) {
    const uint32_t n = std::min<uint32_t>(frames - frame, static_cast<uint32_t>(block.size() / 4));
    for (uint32_t i = 0; i < n; ++i, ++frame) {
      const double t = static_cast<double>(frame) / rate;
      const auto note = static_cast<int>(t / noteLength);
      const double u = t - note * noteLength;
      const double freq = scale[note % 8];
      const double env = std::min(1.0, u * 200.0) * std::exp(-u * 5.0) * (0.55 + 0.4 * ((note * 5) % 7) / 6.0);
      const double tone = env * (std::sin(twoPi * freq * u) + 0.3 * std::sin(twoPi * 2.0 * freq * u));
      noise = noise * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(noise >> 16) / 65535.0 - 0.5) * 0.01;
      const double pan = 0.5 + 0.4 * std::sin(note * 1.3);
      const auto l = static_cast<int16_t>(std::clamp(22000.0 * (tone * (1.0 - pan) * 1.4 + hiss), -32768.0, 32767.0));
      const auto r = static_cast<int16_t>(std::clamp(22000.0 * (tone * pan * 1.4 + hiss), -32768.0, 32767.0));
      arlbench::PutU16(&block[4 * i], static_cast<uint16_t>(l));
      arlbench::PutU16(&block[4 * i + 2], static_cast<uint16_t>(r));
    }
    ok = std::fwrite(block.data(), 1, 4 * n, f) == 4 * n;
  }
  return std::fclose(f) == 0 && ok;
}

// A 16-bit stereo file of `dataBytes` bytes of data whose samples are a hole in the file.
inline bool WriteSparse(const std::string& path, uint32_t dataBytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const auto h = arlbench::PcmWaveHeader(2, 44100, 16, dataBytes, true);
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && ::truncate(path.c_str(), static_cast<off_t>(h.size() + dataBytes)) == 0;
}

}  // namespace displaybench
