/*
 * Tests of the time conversions: half-even rounding, milliseconds to sample counts and back, the
 * fixed-width text forms, and parsing of typed min:sec:ms positions.
 */
#include "TimeText.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeText, RoundsHalfToEven) {
  // Exact halves go to the even neighbour, negative ones too (-1.5 gives -2), while values just
  // off a half round the usual way.
  const std::pair<double, int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
  for (auto [v, r] : cases) EXPECT_EQ(arl::RoundHalfEven(v), r) << v;
}

TEST(TimeText, ConvertsMillisecondsAndSamples) {
  struct Case {
    uint64_t ms;
    uint32_t rate;
    uint32_t frames;
  };
  // 22.05 × 10 = 220.5 → 220 (even); 22.05 × 30 = 661.5 → 662 (even).
  const Case toFrames[] = {{1000, 44100, 44100}, {10, 22050, 220}, {30, 22050, 662}, {0, 44100, 0}, {1, 8000, 8}};
  for (const auto& c : toFrames) EXPECT_EQ(arl::MsToSamples(c.ms, c.rate), c.frames) << c.ms << "@" << c.rate;
  EXPECT_EQ(arl::SamplesToMs(44100, 44100), 1000u);
  // 44099 samples at 44100 Hz are 999.98 ms, which is cut down to 999.
  EXPECT_EQ(arl::SamplesToMs(44099, 44100), 999u);  // truncated
  EXPECT_EQ(arl::MsToSamples(1000, 0), 0u);
  // A zero rate, or a zero in the extra arguments, gives 0 instead of a division by zero.
  EXPECT_EQ(arl::MsToSamples(1000, 44100, 0, 2), 0u);
  EXPECT_EQ(arl::SamplesToMs(1000, 44100, 16, 0), 0u);
}

TEST(TimeText, FormatsEveryTextForm) {
  EXPECT_EQ(arl::FormatMinSecMs(0), "000:00:000");
  EXPECT_EQ(arl::FormatMinSecMs(1000), "000:01:000");
  // The minutes field has three digits and grows wider past 999 instead of wrapping.
  EXPECT_EQ(arl::FormatMinSecMs(999 * 60000ull + 59999), "999:59:999");
  EXPECT_EQ(arl::FormatMinSecMs(1000 * 60000ull + 1), "1000:00:001");
  EXPECT_EQ(arl::FormatSampleNumber(44100), "00044100");
  EXPECT_EQ(arl::FormatSampleNumber(123456789), "123456789");
  EXPECT_EQ(arl::FormatHourMinSec(0), "00:00:00");
  EXPECT_EQ(arl::FormatHourMinSec(182000), "00:03:02");
  EXPECT_EQ(arl::FormatHourMinSec(100 * 3600000ull + 61000), "100:01:01");
  // At 75 frames a second, 75 × 3723 frames are 3723 s, that is 1 h 2 min 3 s, padded on the left
  // with blanks.
  EXPECT_EQ(arl::FormatCdFrames(75 * 3723), "  01:02:03");
}

TEST(TimeText, ParsesTypedPositions) {
  EXPECT_EQ(arl::ParseMinSecMs("999:59:999"), 999 * 60000ull + 59999);
  EXPECT_EQ(arl::ParseMinSecMs("000:01:000"), 1000u);
  // Blank fields read as zero, so only the one minute counts.
  EXPECT_EQ(arl::ParseMinSecMs("  1:  :   "), 60000u);
  EXPECT_FALSE(arl::ParseMinSecMs("12345").has_value());
  EXPECT_FALSE(arl::ParseMinSecMs("1:x:3").has_value());
}

}  // namespace
