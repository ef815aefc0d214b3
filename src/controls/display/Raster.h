// Drawing of the envelope into 32-bit pixel rows: polylines of the point lists and the axis
// lines, clipped to the surface. No widgets; the display hands in its bitmaps' pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "PeakCache.h"

namespace arl::display {

struct Surface {
  uint32_t* pixels = nullptr;
  int stride = 0;  // pixels per row
  int width = 0;
  int height = 0;
};

void FillSurface(const Surface& s, uint32_t colour);
// Each segment with both ends drawn (a line of one pixel for equal points).
void DrawPolyline(const Surface& s, const std::vector<DrawPoint>& points, uint32_t colour);
// Row y from x = 0 to the right edge.
void DrawRow(const Surface& s, int y, uint32_t colour);

}  // namespace arl::display
