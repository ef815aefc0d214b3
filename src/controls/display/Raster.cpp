/*
 * Draws into a caller-owned pixel buffer addressed as y times `stride` plus x; each write is
 * clipped to `width` and `height`, so off-surface points are skipped, not wrapped into other rows.
 */
#include "Raster.h"

#include <algorithm>
#include <cstdlib>

namespace arl::display {

namespace {

inline void Plot(const Surface& s, int x, int y, uint32_t c) {
  if (x >= 0 && x < s.width && y >= 0 && y < s.height) s.pixels[static_cast<size_t>(y) * s.stride + x] = c;
}

void Segment(const Surface& s, int x0, int y0, int x1, int y1, uint32_t c) {
  if (x0 == x1) {  // columns: the common case, filled directly
    if (x0 < 0 || x0 >= s.width) return;
    // Clamps the run to the surface; with y0 = -5 and y1 = 3 on a height of 10, rows 0 to 3 are
    // filled.
    const int top = std::max(std::min(y0, y1), 0);
    const int bottom = std::min(std::max(y0, y1), s.height - 1);
    for (int y = top; y <= bottom; ++y) s.pixels[static_cast<size_t>(y) * s.stride + x0] = c;
    return;
  }
  // Integer Bresenham covering every direction. Each point goes through `Plot`'s clipping, so a
  // line that is partly off the surface still draws its visible part.
  const int dx = std::abs(x1 - x0);
  const int sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0);
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Plot(s, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace

void FillSurface(const Surface& s, uint32_t colour) {
  for (int y = 0; y < s.height; ++y) {
    uint32_t* row = s.pixels + static_cast<size_t>(y) * s.stride;
    std::fill(row, row + s.width, colour);
  }
}

void DrawPolyline(const Surface& s, const std::vector<DrawPoint>& points, uint32_t colour) {
  // A single point is plotted once; an empty list draws nothing.
  if (points.size() == 1) Plot(s, points[0].x, points[0].y, colour);
  for (size_t i = 1; i < points.size(); ++i) {
    Segment(s, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
  }
}

void DrawRow(const Surface& s, int y, uint32_t colour) {
  if (y < 0 || y >= s.height) return;
  uint32_t* row = s.pixels + static_cast<size_t>(y) * s.stride;
  std::fill(row, row + s.width, colour);
}

}  // namespace arl::display
