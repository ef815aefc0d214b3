// View geometry, column steps, y mapping, cut handling of the peak cache and the overview
// frame's arithmetic.
#include <gtest/gtest.h>

#include "display/DisplayMath.h"
#include "display/PeakCache.h"
#include "display/WaveSource.h"
#include "CodeTables.h"

using namespace arl::display;

TEST(DisplayMath, ColumnStepRoundsToNearestBlockMultiple) {
  struct Case {
    uint32_t zoom, step;
  };
  const Case cases[] = {{1, 1},   {31, 31}, {32, 32}, {40, 32}, {47, 32},  {48, 64},
                        {50, 64}, {63, 64}, {64, 64}, {79, 64}, {80, 96}, {100000, 100000}};
  for (const Case& c : cases) EXPECT_EQ(ColumnStep(c.zoom), c.step) << "zoom " << c.zoom;
}

TEST(DisplayMath, CachePathColumnsSqueezeAndStretch) {
  struct Case {
    uint32_t zoom;
    int width;
    uint32_t step;
    int columns;
    uint32_t blocksPerColumn;
  };
  // Zoom 40: one block per column and 1.25 × width columns (squeezed); zoom 50: two blocks per
  // column and 0.78 × width columns (stretched).
  const Case cases[] = {{40, 480, 32, 600, 1}, {50, 480, 64, 375, 2}, {32, 480, 32, 480, 1}, {20, 480, 20, 480, 0}};
  for (const Case& c : cases) {
    const View v = ClampView(c.zoom, 0, c.width, 10'000'000);
    EXPECT_EQ(v.zoom, c.zoom);
    EXPECT_EQ(v.step, c.step);
    EXPECT_EQ(v.columns, c.columns) << "zoom " << c.zoom;
    EXPECT_EQ(v.step / kBlockFrames, c.blocksPerColumn);
  }
}

TEST(DisplayMath, ViewIsLimitedToTheFile) {
  struct Case {
    uint32_t zoom, left;
    int width;
    uint32_t total;
    uint32_t wantZoom, wantLeft, wantRight;
  };
  const Case cases[] = {
      {10, 0, 100, 100000, 10, 0, 1000},
      {10, 99500, 100, 100000, 10, 99000, 100000},  // would run past the end
      {10, 200000, 100, 100000, 10, 99000, 100000},  // beyond the end
      {500, 10, 100, 3000, 31, 0, 3000},           // zoom limited to the maximum; whole file from 0
      {3, 0, 100, 250, 3, 0, 250},                 // shorter than one screen: drawn from frame 0
  };
  for (const Case& c : cases) {
    const View v = ClampView(c.zoom, c.left, c.width, c.total);
    EXPECT_EQ(v.zoom, c.wantZoom);
    EXPECT_EQ(v.left, c.wantLeft);
    EXPECT_EQ(v.right, c.wantRight);
  }
}

TEST(DisplayMath, ZoomLimitsAndPositions) {
  EXPECT_EQ(MaxZoomLevel(0, 480), 1u);
  EXPECT_EQ(MaxZoomLevel(1000, 480), 3u);
  EXPECT_EQ(MaxZoomLevel(158760000, 1920), 82688u);
  EXPECT_EQ(MaxPosition(1000, 10, 100), 0u);  // the whole file fits
  EXPECT_EQ(MaxPosition(5000, 10, 100), 4000u);
  EXPECT_EQ(MaxPosition(0, 10, 100), 0u);
  EXPECT_EQ(RightSamplePos(100, 10, 100, 5000), 1100u);
  EXPECT_EQ(RightSamplePos(4500, 10, 100, 5000), 5000u);
  EXPECT_EQ(PositionForFrame(500, 100, 10, 10000), 0u);
  EXPECT_EQ(PositionForFrame(5000, 100, 10, 10000), 5000u);
  EXPECT_EQ(PositionForFrame(9500, 100, 10, 10000), 9000u);
  EXPECT_EQ(FrameAtPixel(7, 100, 3), 121u);
  EXPECT_EQ(FrameAtPixel(-4, 100, 3), 100u);
  EXPECT_EQ(PixelOfFrame(121, 100, 3), 7);
  EXPECT_EQ(PixelOfFrame(90, 100, 3), -3);
}

TEST(DisplayMath, SampleYOfEightAndSixteenBitValues) {
  struct Case {
    int height, channels, channel, value, bits, y;
  };
  const Case cases[] = {
      {100, 1, 0, 128, 8, 50},  {100, 1, 0, 255, 8, 0},    {100, 1, 0, 0, 8, 100},
      {100, 1, 0, 0, 16, 50},   {100, 1, 0, 32767, 16, 0}, {100, 1, 0, -32768, 16, 100},
      {100, 1, 0, 16384, 16, 25},
      // Round half to even: 64 × 1/128 = 0.5 -> 0, 64 × 3/128 = 1.5 -> 2.
      {128, 1, 0, 129, 8, 64},  {128, 1, 0, 131, 8, 62},   {128, 1, 0, 127, 8, 64}, {128, 1, 0, 125, 8, 66},
      // Stereo bands of 135 rows: axes at 67 and 202.
      {270, 2, 0, 0, 16, 67},   {270, 2, 1, 0, 16, 202},   {270, 2, 1, 32767, 16, 135},
  };
  for (const Case& c : cases) {
    const int axis = AxisY(c.channel, c.height, c.channels);
    EXPECT_EQ(SampleY(axis, BandHeight(c.height, c.channels), c.value, c.bits), c.y)
        << "value " << c.value << " bits " << c.bits << " height " << c.height;
  }
}

TEST(DisplayMath, SelectionColumns) {
  struct Case {
    uint32_t a, b, left, right, zoom;
    int width;
    bool shown;
    int x1, x2;
  };
  const Case cases[] = {
      {64, 128, 0, 480, 1, 480, true, 64, 128},   {128, 64, 0, 480, 1, 480, true, 64, 128},
      {64, 64, 0, 480, 1, 480, false, 0, 0},      {600, 700, 0, 480, 1, 480, false, 0, 0},
      {0, 100, 50, 530, 1, 480, true, 0, 50},     {400, 5000, 0, 4800, 10, 480, true, 40, 480},
  };
  for (const Case& c : cases) {
    const SelectionColumns s = SelectionToColumns(c.a, c.b, c.left, c.right, c.zoom, c.width);
    EXPECT_EQ(s.shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(s.x1, c.x1);
      EXPECT_EQ(s.x2, c.x2);
    }
  }
}

namespace {
// A cache whose entry k holds (k, k) so that kept entries can be read back by index.
PeakCache NumberedCache(uint32_t blocks, int channels = 2) {
  PeakCache cache;
  cache.channels.assign(static_cast<size_t>(channels), {});
  for (auto& ch : cache.channels) {
    for (uint32_t k = 0; k < blocks; ++k) ch.push_back({static_cast<int16_t>(k), static_cast<int16_t>(k)});
  }
  return cache;
}
std::vector<int> Indices(const PeakList& ch) {
  std::vector<int> out;
  for (const PeakPair& p : ch) out.push_back(p.min);
  return out;
}
}  // namespace

TEST(PeakCacheCut, DropsExactlyTheEntriesInsideTheCut) {
  struct Case {
    uint32_t a, b, total;
    int64_t first, last;
    uint32_t newTotal;
    std::vector<int> kept;  // entry indices left, in order (0 for missing entries)
  };
  const Case cases[] = {
      // Cutting [64, 128) removes frames 64–127 = entries 2 and 3; entry 4 (128–159) stays.
      {64, 128, 320, 2, 3, 256, {0, 1, 4, 5, 6, 7, 8, 9}},
      {128, 64, 320, 2, 3, 256, {0, 1, 4, 5, 6, 7, 8, 9}},
      {64, 127, 320, 2, 2, 257, {0, 1, 3, 4, 5, 6, 7, 8, 9}},
      {70, 200, 320, 3, 5, 190, {0, 1, 2, 6, 7, 8}},
      {64, 320, 320, 2, 9, 64, {0, 1}},
      {96, 100, 100, 3, 3, 96, {0, 1, 2}},  // the short last entry lies wholly in the cut
      {98, 100, 100, 4, 3, 98, {0, 1, 2, 3}},
      {10, 20, 320, 1, -1, 310, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // inside one entry: nothing dropped
      {0, 31, 320, 0, -1, 289, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {0, 32, 320, 0, 0, 288, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {300, 400, 320, 10, 9, 300, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // clipped to the end of the file
  };
  for (const Case& c : cases) {
    const DroppedBlocks d = BlocksInsideCut(std::min(c.a, c.b), std::max(c.a, c.b), c.total);
    EXPECT_EQ(d.first, c.first) << c.a << ".." << c.b;
    EXPECT_EQ(d.last, c.last) << c.a << ".." << c.b;
    PeakCache cache = NumberedCache(BlockCount(c.total));
    uint32_t newTotal = 0;
    ASSERT_TRUE(CutCache(cache, c.a, c.b, c.total, newTotal));
    EXPECT_EQ(newTotal, c.newTotal);
    ASSERT_EQ(cache.channels.size(), 2u);
    EXPECT_EQ(cache.Blocks(), BlockCount(c.newTotal));
    EXPECT_EQ(Indices(cache.channels[0]), c.kept) << c.a << ".." << c.b;
    EXPECT_EQ(cache.channels[1], cache.channels[0]);
  }
}

TEST(PeakCacheCut, MissingEntriesAreZeroAndAWholeCutEmptiesTheCache) {
  PeakCache cache = NumberedCache(10);
  uint32_t newTotal = 0;
  // Frames [40, 50) leave 310 frames = 10 entries; nothing lies wholly in the cut.
  ASSERT_TRUE(CutCache(cache, 40, 50, 320, newTotal));
  EXPECT_EQ(cache.Blocks(), 10u);
  cache = NumberedCache(10);
  ASSERT_TRUE(CutCache(cache, 0, 320, 320, newTotal));
  EXPECT_EQ(newTotal, 0u);
  EXPECT_TRUE(cache.Empty());
}

TEST(PeakCachePoints, CacheAndDirectPointOrderAndAxisFill) {
  PeakList blocks = {{-100, 200}, {-50, 300}, {0, 10}};
  std::vector<ColumnPeak> cols;
  // Two blocks per column from block 0: column 0 = blocks 0–1, column 1 = block 2, then none.
  const int filled = CacheColumns(blocks, 0, 64, 4, cols);
  ASSERT_EQ(filled, 2);
  EXPECT_EQ(cols[0].min, -100);
  EXPECT_EQ(cols[0].max, 300);
  const auto pts = CachePoints(cols, filled, 4, 50, 100, 16);
  ASSERT_EQ(pts.size(), 8u);
  EXPECT_EQ(pts[0], (DrawPoint{0, SampleY(50, 100, -100, 16)}));
  EXPECT_EQ(pts[1], (DrawPoint{0, SampleY(50, 100, 300, 16)}));
  EXPECT_EQ(pts[4], (DrawPoint{2, 50}));
  EXPECT_EQ(pts[5], (DrawPoint{2, 50}));
  EXPECT_EQ(pts[7], (DrawPoint{3, 50}));
  const auto direct = DirectPoints(cols, filled, 4, 50, 100, 16);
  EXPECT_EQ(direct[0], (DrawPoint{0, SampleY(50, 100, 300, 16)}));
  // A view starting inside a block starts at that block.
  ASSERT_EQ(CacheColumns(blocks, 40, 32, 2, cols), 2);
  EXPECT_EQ(cols[0].max, 300);
}

TEST(OverviewFrame, SpanStaysInsideTheStrip) {
  struct Case {
    int left, width, strip;
    FrameSpan want;
  };
  const Case cases[] = {
      {-50, 100, 480, {0, 100}}, {470, 100, 480, {380, 100}}, {100, 100, 480, {100, 100}},
      {10, 900, 480, {0, 480}},  {0, 0, 480, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConstrainFrame(c.left, c.width, c.strip), c.want);
}

TEST(OverviewFrame, CouplingWithTheMainView) {
  // Main view [4400, 9200) with an overview maximum zoom of 100 -> frame at 44, 48 wide.
  EXPECT_EQ(FrameForView(4400, 9200, 100, 480), (FrameSpan{44, 48}));
  EXPECT_EQ(FrameForView(0, 1000000, 100, 480), (FrameSpan{0, 480}));
  // A frame as wide as the strip asks for the zoom that shows the whole file.
  const ViewRequest whole = ViewForFrame(0, 480, 2084, 523);
  EXPECT_EQ(whole.zoom, (480u * 2084u + 522u) / 523u);
  EXPECT_EQ(whole.left, 0u);
  EXPECT_EQ(ViewForFrame(10, 0, 2084, 523).zoom, 0u);  // zero width: nothing asked
  EXPECT_EQ(ViewForFrame(10, 48, 100, 480).left, 1000u);
}

TEST(DisplayCodes, EveryCodeHasItsMessage) {
  struct Case {
    int code, message;
  };
  const Case cases[] = {{kDisplayOk, 0},
                        {kDisplayCannotOpen, 103},
                        {kDisplayNotWave, 108},
                        {kDisplayNoFmt, 161},
                        {kDisplayFmtUnreadable, 109},
                        {kDisplayNoData, 111},
                        {kDisplayNoMemory, 104},
                        {kDisplayReadFailed, 165},
                        {108, 164},
                        {kDisplayDrawFailed, 158},
                        {kDisplayCancelled, 129},
                        {111, 166},
                        {kDisplayNoPeaks, 0},
                        {kDisplayUnsupported, 105},
                        {kDisplayPeakNoFile, 411},
                        {kDisplayPeakNoName, 412},
                        {kDisplayPeakCannotCreate, 413},
                        {kDisplayPeakWriteFailed, 369},
                        {kDisplayFileTimes, 414},
                        {kDisplayPeakCannotOpen, 415},
                        {kDisplayPeakReadFailed, 368},
                        {kDisplayPeakStale, 417},
                        {999, 168}};
  for (const Case& c : cases) EXPECT_EQ(arl::DisplayCodeToMessage(c.code), c.message) << c.code;
}
