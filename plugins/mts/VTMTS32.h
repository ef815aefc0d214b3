// VTMTS32, the Mono to Stereo engine: makes a two-channel pseudo-stereo file from the mid signal
// M = (L + R) / 2 of a two-channel input with complementary comb filters,
//   L' = M + S,  R' = M - S,  S = width × high-pass(M delayed by `delay`),
// so (L' + R') / 2 is M again, sample for sample (apart from clipping at full scale), while the
// two channels get complementary spectral ripples and decorrelate. Bass below the crossover
// stays in the centre. Output length equals input length; one-channel input gives 269 (the
// host prepares a two-channel copy of a mono file first).
//
// Parameter block (96 bytes, the shared clean-up layout of ParamBlock.h):
//   16  mode word: width step 1..5 (width = 0.2 × step) used while no settings are stored;
//       the host writes 3 (width 0.6); any other value counts as 3
//   20  WAVEFORMATEX of the input (host)
//   54, 58  unused
//   64  float width, 0.05..1
//   68  float delay in ms, 1..40 (default 12)
//   72  float crossover in Hz below which the sound stays centred, 0..500 (default 150)
#pragma once

#include <array>
#include <cstdint>

#include "EntryPoints.h"
#include "ParamBlock.h"

namespace arl::plugins::mts {

inline constexpr int32_t kDefaultMode = 3;

struct Settings {
  float width = 0.6f;
  float delayMs = 12.0f;
  float crossoverHz = 150.0f;

  static constexpr cleanup::SettingLimit kLimits[] = {{0.05f, 1.0f, 0.6f}, {1.0f, 40.0f, 12.0f}, {0.0f, 500.0f, 150.0f}};
  std::array<float*, 3> Fields() { return {&width, &delayMs, &crossoverHz}; }
  void Normalise() {}
};

// The stored settings, or those the mode word gives when none are stored; always in range.
Settings ReadSettings(const void* params);
void StoreSettings(void* params, const Settings& settings);
Settings Clamped(Settings settings);

ARL_CLEANUP_DECLARE_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::mts
