/*
 * Integer arithmetic for analog ripping: rounded conversion between the 0..255 slider level and
 * the 0..65535 mixer scale, meter limiting, play progress, and the message number for a refused
 * record start.
 */
#include "AnalogLevel.h"

#include <algorithm>

namespace arl::analog {

uint32_t MixerValueFromLevel(int level) {
  level = std::clamp(level, 0, kSliderMaximum);
  // Adding half the divisor rounds to nearest: level 128 gives (128 * 65535 + 127) / 255 = 32896.
  return static_cast<uint32_t>((static_cast<uint64_t>(level) * kMixerMaximum + kSliderMaximum / 2) / kSliderMaximum);
}

int LevelFromMixerValue(uint32_t value) {
  value = std::min(value, kMixerMaximum);
  return static_cast<int>((static_cast<uint64_t>(value) * kSliderMaximum + kMixerMaximum / 2) / kMixerMaximum);
}

void LimitMeters(int& left, int& right) {
  if (left > 100 || right > 100) left = right = 100;
}

int ProgressPercent(int64_t now, int64_t pausedTotal, int64_t playStart, int length) {
  // Progress is 0 during the first second and for a non-positive length, which also avoids
  // dividing by zero. With start 10, now 40, no pause and length 100: (40 - 10 - 1) * 100 / 100 =
  // 29.
  if (playStart + 1 >= now || length <= 0) return 0;
  const int64_t percent = (now - pausedTotal - playStart - 1) * 100 / length;
  return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

// Codes 201 to 207 have their own messages; any other refused code shows 319.
int RecordStartMessage(int code) {
  switch (code) {
    case 201: return 115;
    case 202: return 104;
    case 203: return 116;
    case 204: return 117;
    case 205: return 118;
    case 206: return 119;
    case 207: return 120;
    default: return 319;
  }
}

}  // namespace arl::analog
