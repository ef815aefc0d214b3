// The time scale's arithmetic: frame <-> pixel, the choice of the major interval, the first
// tick and the layout of ticks, small divisions and labels. No widgets; the text width of a
// label is asked from the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace arl::display {

enum class ScaleFormat { Time, Samples };

struct ScaleView {
  int gapInPixels = 100;
  uint32_t zoom = 1;
  uint32_t left = 0;
  ScaleFormat format = ScaleFormat::Time;
  uint32_t rate = 44100;
  uint32_t bits = 16;
  uint32_t channels = 2;
  bool showSmallDivisions = true;
  int numSmallDivisions = 10;
  bool dataAvailable = false;
  int width = 500;
};

using TextWidth = std::function<int(const std::string&)>;

// nice(t) of a span in milliseconds: only the largest unit present, rounded down.
uint64_t NiceMilliseconds(uint64_t ms);

// Frames of a scale value (milliseconds in Time, frames in Samples) and its pixel.
uint64_t ValueToFrames(const ScaleView& v, uint64_t value);
int64_t ValuePixel(const ScaleView& v, uint64_t value);

// "mm:ss:mmm" with at least two digits of minutes.
std::string ScaleTimeLabel(uint64_t ms);

// The major interval in the view's format (0: nothing but the origin can be labelled).
uint64_t ChooseInterval(const ScaleView& v, const TextWidth& textWidth);

struct ScaleFirstTick {
  uint64_t value = 0;
  int64_t pixel = 0;
};
ScaleFirstTick FirstTick(const ScaleView& v, uint64_t interval);

struct ScaleLabel {
  int64_t x = 0;
  std::string text;
};
struct ScaleLayout {
  std::vector<int64_t> smallTicks;  // x of each small division line (y 2…5)
  std::vector<ScaleLabel> labels;   // each with its major line (y 2…10) and text at (x + 4, 4)
  uint64_t interval = 0;
};
ScaleLayout LayoutScale(const ScaleView& v, const TextWidth& textWidth);

}  // namespace arl::display
