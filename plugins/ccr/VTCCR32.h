// VTCCR32, the Center Channel Removal engine. A short-time Fourier transform of both channels;
// in every bin inside the vocal range (and above the bass cut-off) it measures how much the two
// channels agree in level and phase,
//   similarity = 2 Re(<L conj(R)>) / (<|L|²> + <|R|²>)   (1 for a centred source; 0 for a source
//   in one channel only; -1 for an anti-phase one; <> = a short running average over frames),
// and subtracts that share of the centre (L + R) / 2 from both channels. Everything outside the
// range, and the bass below the cut-off, passes unchanged. Two-channel input only (else 269);
// output length equals input length.
//
// Parameter block (96 bytes, the shared clean-up layout of ParamBlock.h):
//   16  mode word: analysis frame 1 = 1024, 2 = 2048, 3 = 4096 points; the host writes 2; other
//       values count as 2
//   20  WAVEFORMATEX of the input (host)
//   54  word A: 0 = bass below the cut-off stays untouched (host default); 1 = the bass is
//       processed like the vocal range
//   58  word B: -1 = the removal depth comes from the settings (host default); 0 or more = a
//       fixed depth in dB asked for by the caller (0 = complete removal)
//   64  float lowest vocal frequency, Hz (default 150)
//   68  float highest vocal frequency, Hz (default 8000)
//   72  float bass cut-off, Hz (default 120)
//   76  float centre width 0.05..1 (default 0.3): how far from perfect agreement a bin still
//       counts as centre (removal starts at similarity 1 - width)
//   80  float removal depth in dB, 0..60 (0 = complete, the default)
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "EntryPoints.h"
#include "ParamBlock.h"

namespace arl::plugins::ccr {

inline constexpr int32_t kDefaultMode = 2;

struct Settings {
  float vocalLowHz = 150.0f;
  float vocalHighHz = 8000.0f;
  float bassCutHz = 120.0f;
  float centreWidth = 0.3f;
  float depthDb = 0.0f;  // 0: complete

  static constexpr cleanup::SettingLimit kLimits[] = {
      {20.0f, 20000.0f, 150.0f}, {20.0f, 24000.0f, 8000.0f}, {0.0f, 1000.0f, 120.0f}, {0.05f, 1.0f, 0.3f},
      {0.0f, 60.0f, 0.0f}};
  std::array<float*, 5> Fields() { return {&vocalLowHz, &vocalHighHz, &bassCutHz, &centreWidth, &depthDb}; }
  void Normalise() {
    if (vocalHighHz < vocalLowHz) std::swap(vocalLowHz, vocalHighHz);
  }
};

// The stored settings, or the defaults when none are stored; always in range and ordered.
Settings ReadSettings(const void* params);
void StoreSettings(void* params, const Settings& settings);
Settings Clamped(Settings settings);

ARL_CLEANUP_DECLARE_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::ccr
