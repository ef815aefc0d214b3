// VTNS32, the Note Scrubber engine: attenuates sustained tonal content (a held note, a voice)
// inside a frequency band. A short-time Fourier transform per channel finds the spectral peaks
// of every frame that stand out from their neighbourhood by the prominence; a peak that lasts,
// within one bin, for at least the sustain time counts as a note, and the bins of its main lobe
// are lowered by the reduction. Short events (transients, clicks, attacks) never last long
// enough, broadband sound has no prominent peaks, and everything outside the band passes
// unchanged. The engine looks ahead by the sustain time, so a note is caught from its first
// frame; output length equals input length.
//
// Parameter block (96 bytes, the shared clean-up layout of ParamBlock.h):
//   16  mode word: analysis frame 1 = 1024, 2 = 2048, 3 = 4096 points; the host writes 3; other
//       values count as 3
//   20  WAVEFORMATEX of the input (host)
//   54, 58  unused
//   64  float band low edge, Hz (default 200)
//   68  float band high edge, Hz (default 4000)
//   72  float reduction, dB 3..60 (default 30)
//   76  float sustain time, ms 40..300 (default 120)
//   80  float prominence, dB 3..30 (default 10)
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "EntryPoints.h"
#include "ParamBlock.h"

namespace arl::plugins::ns {

inline constexpr int32_t kDefaultMode = 3;

struct Settings {
  float bandLowHz = 200.0f;
  float bandHighHz = 4000.0f;
  float reductionDb = 30.0f;
  float sustainMs = 120.0f;
  float prominenceDb = 10.0f;

  static constexpr cleanup::SettingLimit kLimits[] = {
      {20.0f, 20000.0f, 200.0f}, {20.0f, 24000.0f, 4000.0f}, {3.0f, 60.0f, 30.0f}, {40.0f, 300.0f, 120.0f},
      {3.0f, 30.0f, 10.0f}};
  std::array<float*, 5> Fields() { return {&bandLowHz, &bandHighHz, &reductionDb, &sustainMs, &prominenceDb}; }
  void Normalise() {
    if (bandHighHz < bandLowHz) std::swap(bandLowHz, bandHighHz);
  }
};

Settings ReadSettings(const void* params);
void StoreSettings(void* params, const Settings& settings);
Settings Clamped(Settings settings);

ARL_CLEANUP_DECLARE_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::ns
