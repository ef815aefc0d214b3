#include "ParamBlock.h"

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

}  // namespace arl::cleanup
