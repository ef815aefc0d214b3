/*
 * Makes the test audio for the clean-up benchmarks and reads the calling thread's CPU clock.
 * WriteMix streams a WAV through CreateWaveFile, WriteWaveData and, last, FinishWaveFile, in
 * blocks of 16380 frames. It fills each block with MixBlock at that block's absolute frame offset,
 * so the signal runs on across block edges and the whole file never sits in memory.
 */
#include "BenchUtil.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "WaveFile.h"

namespace bench {

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void MixBlock(int16_t* out, uint64_t at, std::size_t frames, uint32_t rate) {
  // The noise generator is seeded from the block's start frame, so each block's noise depends only
  // on `at` and a block always comes out the same.
  uint32_t noise = static_cast<uint32_t>(at * 2654435761u + 1);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(at + i) / rate;
    // The phase term 3·sin(2π·5t) swings the 440 Hz tone by about ±94 Hz (3·2π·5) five times a
    // second; this is the vibrato.
    const double voice = 0.25 * std::sin(2 * std::numbers::pi * (440 * t + 3 * std::sin(2 * std::numbers::pi * 5 * t)));
    const double left = 0.15 * std::sin(2 * std::numbers::pi * 196 * t);
    const double right = 0.15 * std::sin(2 * std::numbers::pi * 2637 * t);
    noise = noise * 1664525u + 1013904223u;
    // noise >> 8 is a 24-bit value (0 to 16777215), so dividing by 8388608 and subtracting 1 gives
    // [-1, 1), scaled to ±0.02. It is added on the left and subtracted on the right. The peak 0.25
    // + 0.15 + 0.02 = 0.42 stays well inside full scale.
    const double n = 0.02 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
    out[2 * i] = static_cast<int16_t>(std::lround((voice + left + n) * 32767));
    out[2 * i + 1] = static_cast<int16_t>(std::lround((voice + right - n) * 32767));
  }
}

void WriteMix(const std::string& path, uint32_t rate, double seconds) {
  auto w = arl::CreateWaveFile(path, rate, 16, 2);
  const auto total = static_cast<uint64_t>(seconds * rate);
  std::vector<int16_t> block(2 * 16380);
  for (uint64_t at = 0; at < total; at += 16380) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(16380, total - at));
    MixBlock(block.data(), at, n, rate);
    arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(n * 4));
  }
  arl::FinishWaveFile(w);
}

std::string TempFolder() {
  if (const char* d = std::getenv("ARL_BENCH_DIR")) return d;
  return std::filesystem::temp_directory_path().string();
}

}  // namespace bench
