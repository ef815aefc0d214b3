/*
 * Pure arithmetic for the waveform display: mapping between sample frames and pixel columns at a
 * zoom given in frames per pixel, clamping a view to the file, placing channel bands and sample
 * heights, and linking the main view with the frame drawn on the overview strip. ClampView
 * combines MaxZoomLevel, ColumnStep and RightSamplePos into one consistent View, while
 * FrameForView and ViewForFrame convert between a main-view range and a strip span in opposite
 * directions. Products such as zoom times width are formed in 64 bits so they cannot overflow
 * 32-bit frame counts.
 */
#include "DisplayMath.h"

#include <algorithm>

#include "TimeText.h"

namespace arl::display {

// Ceiling division done in 64 bits, so adding kBlockFrames - 1 to a count near UINT32_MAX cannot
// wrap.
uint32_t BlockCount(uint32_t totalFrames) {
  return static_cast<uint32_t>((static_cast<uint64_t>(totalFrames) + kBlockFrames - 1) / kBlockFrames);
}

// For 1000 frames on 300 pixels: 1000 / 300 + 1 = 4 frames per pixel; an empty file gives 1, and a
// width of 0 or less counts as 1 pixel.
uint32_t MaxZoomLevel(uint32_t totalFrames, int width) {
  if (totalFrames == 0) return 1;
  const uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 1;
  return totalFrames / w + 1;
}

// For 10000 frames at zoom 4 on 500 pixels, 2000 frames are visible and the left edge can go up to
// 8000; when everything fits the result is 0.
uint32_t MaxPosition(uint32_t totalFrames, uint32_t zoom, int width) {
  if (totalFrames == 0 || width <= 0) return 0;
  const uint64_t visible = static_cast<uint64_t>(zoom) * static_cast<uint64_t>(width);
  return visible >= totalFrames ? 0 : static_cast<uint32_t>(totalFrames - visible);
}

uint32_t RightSamplePos(uint32_t left, uint32_t zoom, int width, uint32_t totalFrames) {
  const uint64_t right = static_cast<uint64_t>(zoom) * static_cast<uint64_t>(std::max(width, 0)) + left;
  return static_cast<uint32_t>(std::min<uint64_t>(right, totalFrames));
}

// Up to one block the zoom is used as is; above it the zoom is rounded to the nearest multiple of
// kBlockFrames with halves going up, so a zoom of two and a half blocks steps by three blocks.
uint32_t ColumnStep(uint32_t zoom) {
  if (zoom <= kBlockFrames) return zoom;
  const uint32_t rest = zoom % kBlockFrames;
  const uint64_t down = zoom - rest;
  return static_cast<uint32_t>(rest >= kBlockFrames / 2 ? down + kBlockFrames : down);
}

View ClampView(uint32_t zoom, uint32_t left, int width, uint32_t totalFrames) {
  View v;
  const uint64_t w = static_cast<uint64_t>(std::max(width, 0));
  v.zoom = std::clamp<uint32_t>(zoom, 1, MaxZoomLevel(totalFrames, width));
  v.step = ColumnStep(v.zoom);
  v.visible = static_cast<uint32_t>(std::min<uint64_t>(v.zoom * w, totalFrames));
  v.left = left;
  // Moves the left edge back so the visible window ends exactly at the end of the file.
  if (static_cast<uint64_t>(v.left) + v.visible > totalFrames) v.left = totalFrames - v.visible;
  v.right = RightSamplePos(v.left, v.zoom, width, totalFrames);
  // Since the step can be rounded away from the zoom, the column count can differ a little from
  // the width in pixels.
  v.columns = static_cast<int>(v.zoom * w / v.step);
  return v;
}

uint64_t FrameAtPixel(int x, uint32_t left, uint32_t zoom) {
  return static_cast<uint64_t>(std::max(x, 0)) * zoom + left;
}

// Division truncates toward zero on both sides, so a frame left of the view gives a negative
// pixel; a zoom of 0 gives 0.
int64_t PixelOfFrame(uint32_t frame, uint32_t left, uint32_t zoom) {
  if (zoom == 0) return 0;
  if (frame >= left) return static_cast<int64_t>((frame - left) / zoom);
  return -static_cast<int64_t>((left - frame) / zoom);
}

int BandHeight(int height, int channels) { return channels > 0 ? height / channels : height; }

// With height 200 and 2 channels each band is 100 high, so channel 1 has its axis at 100 + 50 =
// 150.
int AxisY(int channel, int height, int channels) {
  const int band = BandHeight(height, channels);
  return channel * band + band / 2;
}

// 8-bit samples are unsigned around 128 and 16-bit ones signed; both are scaled to about ±1,
// multiplied by half the band, rounded half to even and subtracted, since y grows downward. Value
// 32767 in a 100-high band lands 50 pixels above the axis.
int SampleY(int axis, int band, int value, int bitsPerSample) {
  const double scaled = bitsPerSample == 8 ? static_cast<double>(value - 128) / 128.0
                                           : static_cast<double>(value) / 32767.0;
  return axis - static_cast<int>(RoundHalfEven(static_cast<double>(band / 2) * scaled));
}

// The step is 1% of the visible frames, so `percent` places the frame that far across the view:
// width 500 at zoom 2 shows 1000 frames, the step is 10, and percent 50 puts the left edge at
// frame - 500. Frames inside the first screen give 0, and a left edge that would run past the end
// is pulled back to totalFrames - visible.
uint32_t PositionForFrame(uint32_t frame, int width, uint32_t zoom, uint32_t totalFrames, int percent) {
  const uint64_t visible = static_cast<uint64_t>(std::max(width, 0)) * zoom;
  const int64_t step = RoundHalfEven(static_cast<double>(visible) / 100.0);
  const int64_t left = static_cast<int64_t>(frame) - step * percent;
  if (frame < visible) return 0;
  if (static_cast<uint64_t>(std::max<int64_t>(left, 0)) + visible > totalFrames) {
    return static_cast<uint32_t>(totalFrames - visible);
  }
  return static_cast<uint32_t>(std::max<int64_t>(left, 0));
}

SelectionColumns SelectionToColumns(uint32_t a, uint32_t b, uint32_t left, uint32_t right, uint32_t zoom,
                                    int width) {
  SelectionColumns s;
  uint32_t lo = std::min(a, b);
  uint32_t hi = std::max(a, b);
  // An empty selection, one lying wholly outside the view, or a zoom of 0 leaves the selection
  // hidden.
  if (lo == hi || hi < left || lo > right || zoom == 0) return s;
  lo = std::max(lo, left);
  hi = std::min(hi, right);
  s.shown = true;
  s.x1 = static_cast<int>(std::max<int64_t>(PixelOfFrame(lo, left, zoom), 0));
  // The right column is capped at the width in pixels, as the left one is raised to at least 0.
  s.x2 = static_cast<int>(std::min<int64_t>(PixelOfFrame(hi, left, zoom), width));
  return s;
}

}  // namespace arl::display

namespace arl::display {

// The width is clamped to the range 0 to stripWidth, then the left edge is moved so the span fits:
// left 250 and width 100 on a 300 strip becomes left 200.
FrameSpan ConstrainFrame(int left, int width, int stripWidth) {
  FrameSpan s;
  s.width = std::clamp(width, 0, std::max(stripWidth, 0));
  s.left = left;
  if (s.left + s.width > stripWidth) s.left = stripWidth - s.width;
  if (s.left < 0) s.left = 0;
  return s;
}

// Frame positions are divided by the overview's frames per pixel, taken as at least 1; a reversed
// range gives a width of 0.
FrameSpan FrameForView(uint32_t left, uint32_t right, uint32_t overviewMaxZoom, int stripWidth) {
  FrameSpan s;
  const uint32_t m = std::max<uint32_t>(overviewMaxZoom, 1);
  s.left = static_cast<int>(left / m);
  s.width = static_cast<int>(std::min<uint64_t>((right >= left ? right - left : 0) / m,
                                                static_cast<uint64_t>(std::max(stripWidth, 0))));
  return s;
}

// The zoom is rounded up so the frame's range fits into mainWidth pixels: frame width 50 at
// overview zoom 100 on 800 pixels gives 5000 / 800 = 6.25, so 7. Non-positive widths return the
// default request.
ViewRequest ViewForFrame(int frameLeft, int frameWidth, uint32_t overviewZoom, int mainWidth) {
  ViewRequest r;
  if (mainWidth <= 0 || frameWidth <= 0) return r;
  const uint64_t num = static_cast<uint64_t>(frameWidth) * overviewZoom;
  const auto w = static_cast<uint64_t>(mainWidth);
  r.zoom = static_cast<uint32_t>(std::min<uint64_t>((num + w - 1) / w, UINT32_MAX));
  r.left = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(std::max(frameLeft, 0)) * overviewZoom,
                                                    UINT32_MAX));
  return r;
}

}  // namespace arl::display
