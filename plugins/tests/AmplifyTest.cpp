// Amplify measured: the output's peak is the input's peak times the gain, for both units, every
// format, and it matches sox's vol effect sample for sample.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// Checks the Amplify engine against its own peak rule and against sox. Each case builds a
// quarter-scale sine in one format and writes the gain into a 32-byte block at the offset its unit
// selects. It runs the engine and expects the output peak to be the input peak times the gain,
// capped at full scale. sox's vol must then agree within one sample unit. A separate test selects
// frames [2000, 6000) and expects exactly doubled samples there and untouched samples elsewhere.
struct AmplifyCase {
  int bits;
  int channels;
  uint32_t unit;   // 0 dB, 1 percent
  // For example, 600 with unit 0 means 6 dB, and 15000 with unit 1 means 150 percent.
  int32_t value;   // hundredths
  // The expected linear factor: for decibels it is 10^(value / 2000), so 600 gives 10^0.3 ≈ 1.995.
  double gain;
};

void PrintTo(const AmplifyCase& c, std::ostream* os) { *os << c.bits << "bit_" << c.channels << "ch_" << (c.unit == 0 ? "dB_" : "pct_") << c.value; }

class AmplifyTest : public ::testing::TestWithParam<AmplifyCase> {};

TEST_P(AmplifyTest, PeakFollowsTheGainAndSoxAgrees) {
  const AmplifyCase c = GetParam();
  arltest::TempDir dir;
  const Audio in = Sine(22050, c.bits, c.channels, 1.0, 440, 0.25);
  WriteWav(dir.file("in.wav"), in);
  Block params(32);
  // Offset 0 gets 1 and offset 4 gets the unit. The value goes at offset 8 for decibels or at
  // offset 12 for percent, so only the chosen unit's field is set.
  params.u32(0, 1).u32(4, c.unit).i32(c.unit == 0 ? 8 : 12, c.value);
  ASSERT_EQ(RunEffect("VTAMP32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), in.samples.size());
  // The cap is 128 or 32768 because negative samples reach -full scale - 1. For example, in the
  // 5.0 case a peak of about 8192 would give about 40960, so the expected peak is 32768.
  EXPECT_EQ(Peak(out), std::min(std::nearbyint(Peak(in) * c.gain), c.bits == 8 ? 128.0 : 32768.0));  // the negative half clips to -full scale - 1

  // sox vol reads a "dB" suffix as decibels and a bare number as a linear factor; std::to_string
  // gives six decimals, as in "6.000000dB".
  const std::string vol = c.unit == 0 ? std::to_string(c.value / 100.0) + "dB" : std::to_string(c.gain);
  // -D turns sox's dithering off and -G guards against clipping; if the run with -G fails, sox is
  // run again without it.
  ASSERT_TRUE(RunProgram("sox", {"-D", "-G", dir.file("in.wav"), dir.file("sox.wav"), "vol", vol}) ||
              RunProgram("sox", {"-D", dir.file("in.wav"), dir.file("sox.wav"), "vol", vol}));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  ASSERT_EQ(sox.samples.size(), out.samples.size());
  for (std::size_t i = 0; i < out.samples.size(); ++i) ASSERT_NEAR(out.samples[i], sox.samples[i], 1.0) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, AmplifyTest,
                         ::testing::Values(AmplifyCase{16, 2, 0, 600, std::pow(10.0, 0.3)},
                                           AmplifyCase{16, 1, 1, 15000, 1.5},
                                           AmplifyCase{8, 1, 0, -600, std::pow(10.0, -0.3)},
                                           AmplifyCase{8, 2, 1, 30000, 3.0},
                                           AmplifyCase{16, 2, 1, 50000, 5.0}));  // clips at full scale

// The 20000 at offset 12 is 200 percent in hundredths, so the selected samples must double
// exactly. The signal is mono, so frame i is also sample i.
TEST(Amplify, OnlyTheSelectionChanges) {
  arltest::TempDir dir;
  const Audio in = Sine(8000, 16, 1, 1.0, 300, 0.2);
  WriteWav(dir.file("in.wav"), in);
  Block params(32);
  params.u32(0, 1).u32(4, 1).i32(12, 20000);
  ASSERT_EQ(RunEffect("VTAMP32.so", params, dir.file("in.wav"), dir.file("out.wav"), 2000, 6000), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), in.samples.size());
  for (std::size_t i = 0; i < in.frames(); ++i) {
    const double want = i >= 2000 && i < 6000 ? in.samples[i] * 2 : in.samples[i];
    ASSERT_EQ(out.samples[i], want) << i;
  }
}

}  // namespace
