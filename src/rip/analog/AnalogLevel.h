// The arithmetic of analog ripping: the record-level slider against the mixer's scale, the end of
// a track, the progress, clipping and the lowering of the level while calibrating, and the
// message shown for a refused recording start.
#pragma once

#include <cstdint>

namespace arl::analog {

inline constexpr int kSliderMaximum = 255;       // recVolumeControl: 0 top (loudest) .. 255
inline constexpr uint32_t kMixerMaximum = 65535;  // the mixer's record level
inline constexpr int kClippingPercent = 95;      // a meter above this clips
inline constexpr int kCalibrationStartPercent = 99;

// level 0..255 (255 loudest) to the mixer's 0..65535 and back, rounded.
uint32_t MixerValueFromLevel(int level);
int LevelFromMixerValue(uint32_t value);
// The slider shows level = maximum - position.
inline int PositionFromLevel(int level) { return kSliderMaximum - level; }
inline int LevelFromPosition(int position) { return kSliderMaximum - position; }

// The level after one clipping tick of a calibration: 5 percent lower (integer arithmetic).
inline int LoweredLevel(int level) { return level - level * 5 / 100; }
// Meters in percent; values above 100 set both to 100.
void LimitMeters(int& left, int& right);
inline bool Clipping(int left, int right) { return left > kClippingPercent || right > kClippingPercent; }

// Times are whole seconds. The track has ended one second after its length, counted from the
// play start and without the paused seconds.
inline bool TrackEnded(int64_t now, int64_t pausedTotal, int64_t playStart, int length) {
  return now - pausedTotal >= playStart + length + 1;
}
// Progress in percent (0 during the first second, at most 100).
int ProgressPercent(int64_t now, int64_t pausedTotal, int64_t playStart, int length);

// Message number for a refused AudioStartRecord result.
int RecordStartMessage(int code);

}  // namespace arl::analog
