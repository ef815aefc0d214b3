/*
 * Computes the ruler's layout with arithmetic only. `ChooseInterval` picks a round step, in frames
 * or milliseconds, from the gap times the zoom. `FirstTick` finds where the ticks start relative
 * to the left edge. `LayoutScale` then walks the ticks from left to right, collecting small-tick
 * positions and the labels that fit. Text width comes in as a function, so the code needs no font.
 */
#include "ScaleMath.h"

#include <algorithm>
#include <cstdio>

#include "DisplayMath.h"
#include "TimeText.h"

namespace arl::display {

namespace {
constexpr uint64_t kMinute = 60000;
constexpr uint64_t kSecond = 1000;

// Milliseconds of a frame count.
uint64_t FramesToMs(const ScaleView& v, uint64_t frames) {
  return arl::SamplesToMs(frames, v.rate, v.bits, v.channels);
}
}  // namespace

// Rounds down to a round figure: 437000 gives 7 minutes, then 5, so 300000; 7300 gives 5000; 73
// gives 70; 437 gives 400.
uint64_t NiceMilliseconds(uint64_t t) {
  if (t >= kMinute) {
    uint64_t m = t / kMinute;
    if (m > 5) m -= m % 5;
    return m * kMinute;
  }
  if (t >= kSecond) {
    uint64_t s = t / kSecond;
    if (s > 5) s -= s % 5;
    return s * kSecond;
  }
  if (t <= 10) return t;
  if (t <= 100) return t - t % 10;
  return t - t % 100;
}

uint64_t ValueToFrames(const ScaleView& v, uint64_t value) {
  if (v.format == ScaleFormat::Samples) return value;
  return arl::MsToSamples(value, v.rate, v.bits, v.channels);
}

int64_t ValuePixel(const ScaleView& v, uint64_t value) {
  if (v.zoom == 0) return 0;
  // The clamp keeps the subtraction below from overflowing.
  const auto f = static_cast<int64_t>(std::min<uint64_t>(ValueToFrames(v, value), INT64_MAX / 2));
  const auto left = static_cast<int64_t>(v.left);
  const auto z = static_cast<int64_t>(v.zoom);
  // Each side truncates toward zero. With `left` 1000 and `zoom` 100, frame 1250 lands on pixel 2
  // and frame 950 on pixel 0.
  return f >= left ? (f - left) / z : -((left - f) / z);
}

std::string ScaleTimeLabel(uint64_t ms) {
  char text[48];
  // Minutes are not wrapped at 60: 3723456 ms gives "62:03:456".
  std::snprintf(text, sizeof text, "%02llu:%02llu:%03llu", static_cast<unsigned long long>(ms / kMinute),
                static_cast<unsigned long long>((ms / kSecond) % 60), static_cast<unsigned long long>(ms % kSecond));
  return text;
}

uint64_t ChooseInterval(const ScaleView& v, const TextWidth& textWidth) {
  // For example, a 100-pixel gap at zoom 441 spans 44100 frames.
  const uint64_t span = static_cast<uint64_t>(std::max(v.gapInPixels, 0)) * v.zoom;
  uint64_t c = v.format == ScaleFormat::Samples ? span : NiceMilliseconds(FramesToMs(v, span));
  if (c == 0) return 0;
  const std::string label = v.format == ScaleFormat::Time ? std::string("00:00:000") : std::to_string(c);
  const double labelWidth = static_cast<double>(textWidth(label));
  const int64_t distance = ValuePixel(v, 2 * c) - ValuePixel(v, c);
  // The step is doubled when a step is no wider than 1.75 label widths.
  if (static_cast<double>(distance) <= labelWidth + labelWidth * 0.75) c *= 2;
  return c;
}

ScaleFirstTick FirstTick(const ScaleView& v, uint64_t c) {
  ScaleFirstTick t;
  if (v.left == 0 || c == 0) return t;
  const int64_t d = ValuePixel(v, c);
  // A non-negative pixel means the first step itself is at or right of the left edge, so ticks
  // start there.
  if (d >= 0) {
    t.value = c;
    t.pixel = d;
    return t;
  }
  const uint64_t atZero = v.format == ScaleFormat::Samples ? v.left : FramesToMs(v, v.left);
  // Otherwise ticks start at the last multiple at or before the left edge; in samples, `left` 2500
  // with a step of 1000 starts at 2000, on a negative pixel.
  t.value = atZero / c * c;
  t.pixel = ValuePixel(v, t.value);
  return t;
}

ScaleLayout LayoutScale(const ScaleView& v, const TextWidth& textWidth) {
  ScaleLayout out;
  const uint64_t c = v.dataAvailable ? ChooseInterval(v, textWidth) : 0;
  out.interval = c;
  // Without data, or with a zero step, only a single label at 0 is shown.
  if (c == 0) {
    out.labels.push_back({0, v.format == ScaleFormat::Time ? std::string("00:00:000") : std::string("0")});
    return out;
  }
  const ScaleFirstTick first = FirstTick(v, c);
  uint64_t value = first.value;
  int64_t d = first.pixel;
  while (d < v.width) {
    const uint64_t g = value + c;
    const int64_t h = ValuePixel(v, g);
    if (h <= d) break;  // no room left between ticks (values beyond the frame range)
    if (v.showSmallDivisions) {
      // For example, 100 pixels between ticks with 10 divisions gives a step of 10 and ticks at d,
      // d+10, and so on up to d+90.
      const int64_t step = v.numSmallDivisions > 0 ? (h - d) / v.numSmallDivisions : 0;
      if (step <= 0) {
        out.smallTicks.push_back(d);
      } else {
        for (int64_t x = d; x <= h - step; x += step) out.smallTicks.push_back(x);
      }
    }
    // Only intervals that end right of pixel 0 get a label.
    if (h > 0) {
      std::string text;
      if (v.format == ScaleFormat::Time) {
        text = ScaleTimeLabel(value);
      } else {
        // The frame number is worked back from the pixel, so it matches the tick's position rather
        // than `value`.
        text = std::to_string(d * static_cast<int64_t>(v.zoom) + static_cast<int64_t>(v.left));
      }
      // A label is kept only if its whole text fits before the right edge.
      if (static_cast<int64_t>(v.width) - d >= textWidth(text)) out.labels.push_back({d, text});
    }
    d = h;
    value = g;
  }
  return out;
}

}  // namespace arl::display
