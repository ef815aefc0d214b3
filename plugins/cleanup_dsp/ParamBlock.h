// The parameter-block layout the three clean-up engines share. The host allocates the block
// zero-filled, writes its defaults at offsets 16, 20, 54 and 58 before every settings dialog
// and passes it to every call; the settings dialog stores the user's choices after offset 64.
//
//   offset  size  field
//        0     4  settings marker: kSettingsMarker once a settings dialog has stored values;
//                 while it is absent the engine and the dialog use the defaults of each engine
//        4     4  layout version (1)
//        8     8  reserved, zero
//       16     4  mode word (signed; meaning per engine, written by the host)
//       20    18  WAVEFORMATEX of the input file (written by the host; informative)
//       38    16  reserved, zero
//       54     4  engine word A (signed; meaning per engine)
//       58     4  engine word B (signed; meaning per engine)
//       62     2  reserved, zero
//       64    32  eight 32-bit floats: the engine's settings (see each engine's header)
//   size 96 bytes
// All fields are little-endian and read with byte copies, so the block needs no alignment.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <span>
#include <tuple>

#include "EffectPluginApi.h"

namespace arl::cleanup {

inline constexpr uint32_t kParamBlockSize = 96;
inline constexpr uint32_t kSettingsMarker = 0x534C5241u;  // "ARLS"
inline constexpr uint32_t kLayoutVersion = 1;
inline constexpr std::size_t kOffsetMarker = 0;
inline constexpr std::size_t kOffsetVersion = 4;
inline constexpr std::size_t kOffsetMode = 16;
inline constexpr std::size_t kOffsetFormat = 20;
inline constexpr std::size_t kOffsetWordA = 54;
inline constexpr std::size_t kOffsetWordB = 58;
inline constexpr std::size_t kOffsetSettings = 64;
inline constexpr int kSettingCount = 8;

int32_t ReadI32(const void* block, std::size_t offset);
void WriteI32(void* block, std::size_t offset, int32_t value);
float ReadSetting(const void* block, int index);
void WriteSetting(void* block, int index, float value);
bool HasStoredSettings(const void* block);
// Writes the marker and the version: the settings after offset 64 count from now on.
void MarkSettingsStored(void* block);
ArlWaveFormatEx ReadFormat(const void* block);

// An engine's settings are float fields, setting i at offset 64 + 4 i, each with its limits.
struct SettingLimit {
  float minimum, maximum, fallback;  // fallback: for a value that is no number
};
// Clamps every field into its limits.
void ClampSettings(std::span<float* const> fields, std::span<const SettingLimit> limits);
// Replaces the fields with the stored settings when there are any, then clamps them.
void LoadSettings(const void* block, std::span<float* const> fields, std::span<const SettingLimit> limits);
// Writes the fields, clamped, and the settings marker.
void SaveSettings(void* block, std::span<const float> values, std::span<const SettingLimit> limits);

// An engine's settings struct S offers `kLimits` (one per field, in block order), `Fields()`
// (pointers to its fields in block order) and `Normalise()` (puts related fields in order).
template <class S>
S ClampedSettings(S s) {
  ClampSettings(s.Fields(), S::kLimits);
  s.Normalise();
  return s;
}
// The stored settings, or `start` when none are stored; clamped and normalised.
template <class S>
S LoadedSettings(const void* block, S start = S{}) {
  LoadSettings(block, start.Fields(), S::kLimits);
  start.Normalise();
  return start;
}
template <class S>
void SaveSettingsOf(void* block, S s) {
  s = ClampedSettings(s);
  const auto fields = s.Fields();
  std::array<float, std::tuple_size_v<decltype(fields)>> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = *fields[i];
  SaveSettings(block, values, S::kLimits);
}

}  // namespace arl::cleanup
