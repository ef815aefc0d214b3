// The time scale's interval choice, first tick and label layout.
#include <gtest/gtest.h>

#include "display/ScaleMath.h"

using namespace arl::display;

namespace {
// Every label measures w pixels whatever its text, so the interval chosen depends only on the
// given width.
TextWidth Fixed(int w) {
  return [w](const std::string&) { return w; };
}
// A view with data and the default format; tests wanting sample labels set format afterwards.
ScaleView TimeView(int gap, uint32_t zoom, uint32_t left, int width) {
  ScaleView v;
  v.gapInPixels = gap;
  v.zoom = zoom;
  v.left = left;
  v.width = width;
  v.dataAvailable = true;
  return v;
}
}  // namespace

TEST(ScaleMath, NiceKeepsTheLargestUnit) {
  struct Case {
    uint64_t in, out;
  };
  // Below 1000 ms the leading digit is kept and the rest zeroed (45 to 40, 999 to 900); beyond
  // that some leading digits are stepped down, as 7900 to 5000 and 780000 to 600000 show, while 0
  // stays 0.
  const Case cases[] = {{2, 2},         {10, 10},        {11, 10},          {45, 40},          {100, 100},
                        {101, 100},     {430, 400},      {999, 900},        {1000, 1000},      {4999, 4000},
                        {7900, 5000},   {12345, 10000},  {180000, 180000},  {300000, 300000},  {780000, 600000},
                        {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(NiceMilliseconds(c.in), c.out) << c.in;
}

TEST(ScaleMath, IntervalAndDoubling) {
  struct Case {
    int gap;
    uint32_t zoom;
    int labelWidth;
    ScaleFormat format;
    uint64_t interval;
  };
  const Case cases[] = {
      {100, 1, 40, ScaleFormat::Time, 2},      // 2 ms: ticks 88 pixels apart, 40 × 1.75 = 70 < 88
      {100, 1, 50, ScaleFormat::Time, 2},      // 87.5 < 88
      {100, 1, 51, ScaleFormat::Time, 4},      // 89.25 >= 88: doubled once
      {100, 1, 200, ScaleFormat::Time, 4},     // doubled only once
      {45, 1, 20, ScaleFormat::Time, 1},       // 45 frames = 1 ms
      {44, 1, 20, ScaleFormat::Time, 0},       // 44 frames = 0 ms: nothing
      {100, 441, 40, ScaleFormat::Time, 1000}, // 44100 frames = 1 s
      {100, 3, 18, ScaleFormat::Samples, 300},
      {100, 3, 200, ScaleFormat::Samples, 600},
  };
  for (const Case& c : cases) {
    // Every case starts at frame 0 in a 500-pixel view; only gap, zoom, label width and format
    // vary.
    ScaleView v = TimeView(c.gap, c.zoom, 0, 500);
    v.format = c.format;
    EXPECT_EQ(ChooseInterval(v, Fixed(c.labelWidth)), c.interval) << c.gap << " " << c.labelWidth;
  }
}

TEST(ScaleMath, TwoMillisecondLabelsFromTheOrigin) {
  // With a 100-frame gap at zoom 1 the 2 ms interval falls every 88 pixels, so labels sit at 0, 88
  // and 176 in mm:ss:mmm form.
  const ScaleView v = TimeView(100, 1, 0, 1000);
  const ScaleLayout l = LayoutScale(v, Fixed(40));
  ASSERT_EQ(l.interval, 2u);
  ASSERT_GE(l.labels.size(), 3u);
  EXPECT_EQ(l.labels[0].x, 0);
  EXPECT_EQ(l.labels[0].text, "00:00:000");
  EXPECT_EQ(l.labels[1].x, 88);
  EXPECT_EQ(l.labels[1].text, "00:00:002");
  EXPECT_EQ(l.labels[2].x, 176);
  EXPECT_EQ(l.labels[2].text, "00:00:004");
  // Ten small divisions of 8 pixels in the first interval: 0, 8, …, 80.
  ASSERT_GE(l.smallTicks.size(), 11u);
  EXPECT_EQ(l.smallTicks[1], 8);
  EXPECT_EQ(l.smallTicks[10], 80);
  // The list runs on past the divisions into the next interval, starting with its major tick at
  // 88.
  EXPECT_EQ(l.smallTicks[11], 88);
}

TEST(ScaleMath, ViewStartingInsideAnInterval) {
  // 1 min 3.5 s at zoom 1 with a 5 s interval: the tick for 01:00:000 lies far left of the view
  // and 01:05:000 is the first label in view.
  const uint32_t left = 63500u * 441u / 10u;
  const ScaleView v = TimeView(220500, 1, left, 300000);
  const ScaleLayout l = LayoutScale(v, Fixed(40));
  ASSERT_EQ(l.interval, 5000u);
  const ScaleFirstTick first = FirstTick(v, l.interval);
  EXPECT_EQ(first.value, 60000u);
  // 60 s is frame 2646000, and 2646000 − 2800350 = −154350 pixels at zoom 1.
  EXPECT_EQ(first.pixel, -154350);
  ASSERT_GE(l.labels.size(), 2u);
  EXPECT_EQ(l.labels[0].text, "01:00:000");
  EXPECT_LT(l.labels[0].x, 0);
  EXPECT_EQ(l.labels[1].text, "01:05:000");
  // 65 s is frame 2866500, 66150 pixels right of the view's left frame.
  EXPECT_EQ(l.labels[1].x, 66150);
}

TEST(ScaleMath, FirstTickRules) {
  ScaleView v = TimeView(100, 1, 50, 500);  // 50 frames in: the 2 ms tick (88) is at pixel 38
  EXPECT_EQ(FirstTick(v, 2).value, 2u);
  EXPECT_EQ(FirstTick(v, 2).pixel, 38);
  v.left = 88;  // exactly on the tick
  // A left edge exactly on the 2 ms tick puts that tick at pixel 0 rather than moving on to the
  // next one.
  EXPECT_EQ(FirstTick(v, 2).pixel, 0);
  v.left = 0;
  // From the origin the first tick is the 0 ms one.
  EXPECT_EQ(FirstTick(v, 2).value, 0u);
}

TEST(ScaleMath, LabelsCrossingTheRightEdgeAreLeftOut) {
  const ScaleView v = TimeView(100, 1, 0, 200);
  const ScaleLayout l = LayoutScale(v, Fixed(40));
  ASSERT_EQ(l.labels.size(), 2u);  // 0 and 88; 176 + 40 > 200
  EXPECT_EQ(l.labels[1].x, 88);
  // The small divisions of the last interval are still there.
  EXPECT_EQ(l.smallTicks.back(), 176 + 8 * 10);
}

TEST(ScaleMath, WithoutDataOnlyTheOrigin) {
  ScaleView v = TimeView(100, 1, 0, 500);
  v.dataAvailable = false;
  ScaleLayout l = LayoutScale(v, Fixed(40));
  ASSERT_EQ(l.labels.size(), 1u);
  EXPECT_EQ(l.labels[0].text, "00:00:000");
  EXPECT_TRUE(l.smallTicks.empty());
  v.format = ScaleFormat::Samples;
  l = LayoutScale(v, Fixed(40));
  EXPECT_EQ(l.labels[0].text, "0");
  // A gap of 44 frames is under 1 ms, so the interval is 0 and again only the origin label is laid
  // out, at x 0.
  v = TimeView(44, 1, 0, 500);
  l = LayoutScale(v, Fixed(40));
  ASSERT_EQ(l.labels.size(), 1u);
  EXPECT_EQ(l.labels[0].x, 0);
}

TEST(ScaleMath, SampleLabelsShowTheFrameAtTheirPixel) {
  ScaleView v = TimeView(100, 3, 0, 1000);
  v.format = ScaleFormat::Samples;
  // Zoom 3 with a 100-frame gap gives a 300-frame interval, one label every 100 pixels, each
  // naming the frame at its pixel (100 × 3 = 300).
  const ScaleLayout l = LayoutScale(v, Fixed(18));
  ASSERT_GE(l.labels.size(), 3u);
  EXPECT_EQ(l.labels[1].text, "300");
  EXPECT_EQ(l.labels[1].x, 100);
  EXPECT_EQ(ScaleTimeLabel(63500), "01:03:500");
  // The minute field is not limited to two digits: 6059999 ms is 100 min 59.999 s.
  EXPECT_EQ(ScaleTimeLabel(6000000 + 59999), "100:59:999");
}

TEST(ScaleMath, ZeroZoomDoesNotLoop) {
  ScaleView v = TimeView(100, 0, 0, 500);
  // With zoom 0 a pixel covers no frames; the test only requires that layout returns, with at most
  // one label.
  const ScaleLayout l = LayoutScale(v, Fixed(40));
  EXPECT_LE(l.labels.size(), 1u);
}
