/*
 * Reads and writes the shared 96-byte parameter block field by field with memcpy, so the block
 * needs no alignment. It also applies each engine's limits. LoadSettings takes the stored floats
 * only when the marker is present and clamps the result either way. SaveSettings clamps each value
 * before writing and then writes the marker and version, so a loaded setting always lies within
 * its limits.
 */
#include "ParamBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace arl::cleanup {

int32_t ReadI32(const void* block, std::size_t offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof v);
  return v;
}

void WriteI32(void* block, std::size_t offset, int32_t value) {
  std::memcpy(static_cast<uint8_t*>(block) + offset, &value, sizeof value);
}

float ReadSetting(const void* block, int index) {
  float v = 0;
  // Setting i lies at 64 + 4 i. For example, index 3 is at offset 76, the centre width of VTCCR32.
  std::memcpy(&v, static_cast<const uint8_t*>(block) + kOffsetSettings + 4 * static_cast<std::size_t>(index), sizeof v);
  return v;
}

void WriteSetting(void* block, int index, float value) {
  std::memcpy(static_cast<uint8_t*>(block) + kOffsetSettings + 4 * static_cast<std::size_t>(index), &value, sizeof value);
}

bool HasStoredSettings(const void* block) {
  return static_cast<uint32_t>(ReadI32(block, kOffsetMarker)) == kSettingsMarker;
}

void MarkSettingsStored(void* block) {
  WriteI32(block, kOffsetMarker, static_cast<int32_t>(kSettingsMarker));
  WriteI32(block, kOffsetVersion, static_cast<int32_t>(kLayoutVersion));
}

ArlWaveFormatEx ReadFormat(const void* block) {
  ArlWaveFormatEx f{};
  std::memcpy(&f, static_cast<const uint8_t*>(block) + kOffsetFormat, sizeof f);
  return f;
}

namespace {
float Clamp(float v, const SettingLimit& limit) {
  // A NaN or infinite value takes the fallback instead, because std::clamp would pass a NaN
  // through. For example, a NaN centre width becomes 0.3.
  return std::isfinite(v) ? std::clamp(v, limit.minimum, limit.maximum) : limit.fallback;
}
}  // namespace

void ClampSettings(std::span<float* const> fields, std::span<const SettingLimit> limits) {
  // Stops at the shorter of the two spans, leaving any extra fields unchanged.
  for (std::size_t i = 0; i < fields.size() && i < limits.size(); ++i) *fields[i] = Clamp(*fields[i], limits[i]);
}

void LoadSettings(const void* block, std::span<float* const> fields, std::span<const SettingLimit> limits) {
  // Without the marker, the fields keep their starting values, yet are still clamped below.
  if (HasStoredSettings(block))
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(kSettingCount); ++i)
      *fields[i] = ReadSetting(block, static_cast<int>(i));
  ClampSettings(fields, limits);
}

void SaveSettings(void* block, std::span<const float> values, std::span<const SettingLimit> limits) {
  for (std::size_t i = 0; i < values.size() && i < limits.size() && i < static_cast<std::size_t>(kSettingCount); ++i)
    WriteSetting(block, static_cast<int>(i), Clamp(values[i], limits[i]));
  // The marker is written even when no value was written.
  MarkSettingsStored(block);
}

}  // namespace arl::cleanup
