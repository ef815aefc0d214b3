// Geometry of the waveform display: zoom limits, pixel <-> frame mapping, channel bands, the
// column step of the cache path and the columns a selection covers. No widgets, no I/O.
#pragma once

#include <cstdint>

namespace arl::display {

inline constexpr uint32_t kBlockFrames = 32;     // frames summarised by one peak entry
inline constexpr uint32_t kReadBufferBytes = 65520;

// Peak entries per channel for a frame count: ceil(total / 32).
uint32_t BlockCount(uint32_t totalFrames);

// Frames per pixel that show the whole file: total div width + 1; 1 without frames.
uint32_t MaxZoomLevel(uint32_t totalFrames, int width);
// Largest left position that still fills the view; 0 when the file fits.
uint32_t MaxPosition(uint32_t totalFrames, uint32_t zoom, int width);
// Frame at the right edge: min(zoom × width + left, total).
uint32_t RightSamplePos(uint32_t left, uint32_t zoom, int width, uint32_t totalFrames);

// Column step: the zoom itself up to 32, above that the zoom rounded to the nearest multiple of
// 32 (a remainder of 16 or more rounds up).
uint32_t ColumnStep(uint32_t zoom);

// The view actually drawn for a requested zoom and left position.
struct View {
  uint32_t zoom = 1;     // limited to the maximum zoom level
  uint32_t step = 1;     // column step
  uint32_t left = 0;     // limited so that the view ends at the last frame at most
  uint32_t visible = 0;  // frames in view
  uint32_t right = 0;    // RightSamplePos of the view
  int columns = 0;       // columns of the drawing before it is brought to the width
};
View ClampView(uint32_t zoom, uint32_t left, int width, uint32_t totalFrames);

// Pixel x -> frame x × zoom + left (x at least 0). Frame -> pixel (f − left) div zoom, negative
// for frames left of the view.
uint64_t FrameAtPixel(int x, uint32_t left, uint32_t zoom);
int64_t PixelOfFrame(uint32_t frame, uint32_t left, uint32_t zoom);

// Channel bands: band height H div C, axis of channel c (0-based) at c × band + band div 2.
int BandHeight(int height, int channels);
int AxisY(int channel, int height, int channels);
// y of a raw sample value (0…255 for 8-bit, −32768…32767 for 16-bit) in a band.
int SampleY(int axis, int band, int value, int bitsPerSample);

// Left position that brings a frame into view (percent 0: the frame lands at the left edge).
uint32_t PositionForFrame(uint32_t frame, int width, uint32_t zoom, uint32_t totalFrames, int percent = 0);

// Columns of the selected bitmap shown for a selection [lo, hi] (either order) in the view
// [left, right]: columns [x1, x2) come from the selected bitmap. `shown` is false when the
// selection is empty or lies wholly outside the view.
struct SelectionColumns {
  bool shown = false;
  int x1 = 0;
  int x2 = 0;
};
SelectionColumns SelectionToColumns(uint32_t a, uint32_t b, uint32_t left, uint32_t right, uint32_t zoom,
                                    int width);

}  // namespace arl::display

namespace arl::display {

// ---- Overview frame -------------------------------------------------------------------------

// Horizontal span of the overview frame after a move or resize: the left is kept inside the
// strip (below 0 becomes 0; past the right end it becomes strip width − frame width) and the
// width is at most the strip's.
struct FrameSpan {
  int left = 0;
  int width = 0;
  bool operator==(const FrameSpan&) const = default;
};
FrameSpan ConstrainFrame(int left, int width, int stripWidth);

// Main view -> frame: left div M, (right − left) div M at most the strip width (M: the
// overview's maximum zoom level).
FrameSpan FrameForView(uint32_t left, uint32_t right, uint32_t overviewMaxZoom, int stripWidth);

// Frame -> main view: zoom = ceil(frame width × overview zoom / main width), left = frame left ×
// overview zoom. A zoom of 0 asks for nothing.
struct ViewRequest {
  uint32_t zoom = 0;
  uint32_t left = 0;
};
ViewRequest ViewForFrame(int frameLeft, int frameWidth, uint32_t overviewZoom, int mainWidth);

}  // namespace arl::display
