// Arithmetic of the vertical LED bar: segment height, gap, how many segments are lit and where
// each one sits. No widgets here.
#pragma once

namespace arl {

struct LedRect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
};

// Progress limited to 0…1.
float ClampLedProgress(float progress);

// Number of lit segments: numLeds × progress rounded up, at most numLeds (progress is clamped).
int LitLedCount(int numLeds, float progress);

// Segment height: Round((height − 8) / numLeds); 0 when numLeds < 1.
int LedSegmentHeight(int height, int numLeds);

// Gap under each segment: Round(segment height × 10 / 100).
int LedSegmentGap(int segmentHeight);

// Rectangle of segment i (1 = bottom) in a bar of the given size.
LedRect LedSegmentRect(int width, int height, int numLeds, int index);

}  // namespace arl
