// The six texts of the editor's status bar: file name, sample rate, bit depth, channel mode,
// zoom and duration. No widgets here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace arl {

inline constexpr int kStatusPanelCount = 6;
inline constexpr std::array<int, kStatusPanelCount> kStatusPanelWidths = {160, 75, 60, 60, 75, 50};

struct StatusBarInput {
  std::string path;
  uint64_t durationMs = 0;
  bool clear = false;
  int channels = 0;
  int bits = 0;
  uint32_t rate = 0;
  uint32_t zoom = 1;  // the current display's zoom level
};

// With `clear` all six are empty. Otherwise: the file name without folder (cut to 16 characters
// followed by "...." when longer), rate + " Hz", bits + " Bit", "Mono" / "Stereo", "1:" + zoom,
// and the duration as "000:00:000".
std::array<std::string, kStatusPanelCount> StatusBarTexts(const StatusBarInput& input);

// The file name of a path without its folder (either separator).
std::string FileNameOnly(const std::string& path);

}  // namespace arl
