#include "LedMath.h"

#include <cmath>

#include "TimeText.h"

namespace arl {

float ClampLedProgress(float progress) {
  if (!(progress > 0.0f)) return 0.0f;  // also catches NaN
  return progress > 1.0f ? 1.0f : progress;
}

int LitLedCount(int numLeds, float progress) {
  if (numLeds < 1) return 0;
  const double exact = static_cast<double>(numLeds) * static_cast<double>(ClampLedProgress(progress));
  // A single-precision progress carries noise in its last bits (0.3f × 20 = 6.0000002); do not
  // let that light one more segment than the level asks for.
  const int lit = static_cast<int>(std::ceil(exact - 1e-5));
  if (lit < 0) return 0;
  return lit > numLeds ? numLeds : lit;
}

int LedSegmentHeight(int height, int numLeds) {
  if (numLeds < 1) return 0;
  return static_cast<int>(RoundHalfEven(static_cast<double>(height - 8) / numLeds));
}

int LedSegmentGap(int segmentHeight) {
  return static_cast<int>(RoundHalfEven(static_cast<double>(segmentHeight) * 10.0 / 100.0));
}

LedRect LedSegmentRect(int width, int height, int numLeds, int index) {
  const int h = LedSegmentHeight(height, numLeds);
  const int gap = LedSegmentGap(h);
  LedRect r;
  r.left = 2;
  r.right = width - 1;
  r.top = height - 3 - index * h;
  r.bottom = r.top + h - gap;
  return r;
}

}  // namespace arl
