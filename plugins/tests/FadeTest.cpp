// Fades measured on a constant signal: at chosen points of the selection the gain follows the
// curve, the ends are silent / untouched, and the linear and S-curves agree with sox's fade.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <numbers>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// Checks fade-in and fade-out on a constant signal. Curve gives the expected gain at x in [0, 1]:
// 0 linear, 1 logarithmic (log10(1 + 99x) / 2, from 0 to 1), 2 a cosine S-curve. A fade-out reads
// the curve at 1 - x. The parametrized test samples seven points of a 10001-frame selection within
// 0.5, and requires the frames just outside it to be unchanged. The whole-file test runs the
// linear and S-curves against sox's t and h fades, allowing 3 units for sox reaching the end one
// frame later.
double Curve(uint32_t curve, double x) {
  switch (curve) {
    case 1: return std::log10(1.0 + 99.0 * x) / 2.0;
    case 2: return (1.0 - std::cos(std::numbers::pi * x)) / 2.0;
    default: return x;
  }
}

struct FadeCase {
  bool out;
  // Selects the Curve shape and is written at offset 4 of the block.
  uint32_t curve;
  int bits;
  int channels;
};

void PrintTo(const FadeCase& c, std::ostream* os) { *os << (c.out ? "out_" : "in_") << "curve" << c.curve << "_" << c.bits << "bit_" << c.channels << "ch"; }

class FadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(FadeTest, FollowsTheCurve) {
  const FadeCase c = GetParam();
  arltest::TempDir dir;
  Audio in = Sine(8000, c.bits, c.channels, 2.0, 100, 0.0);
  const double level = c.bits == 8 ? 100.0 : 20000.0;
  // Every sample equals `level`, so each output sample is simply level × gain.
  for (double& s : in.samples) s = level;
  WriteWav(dir.file("in.wav"), in);
  Block params(16);
  params.u32(0, 1).u32(4, c.curve);
  const std::string engine = c.out ? "VTFDO32.so" : "VTFDI32.so";
  // The selection is frames 2000 to 12000; e is one past the end, so frame 12000 is x = 1.
  const uint32_t s = 2000, e = 12001;  // 10001 frames: x = (f - s) / 10000
  ASSERT_EQ(RunEffect(engine, params, dir.file("in.wav"), dir.file("out.wav"), s, e), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), in.samples.size());
  for (const double x : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
    // For example, x = 0.25 gives frame 4500; with curve 1 its gain is log10(25.75) / 2 ≈ 0.705.
    const auto f = static_cast<std::size_t>(s + x * 10000);
    const double want = level * Curve(c.curve, c.out ? 1.0 - x : x);
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(out.at(f, ch), want, 0.5) << x;
  }
  // Frame s - 1 before the selection and frame e after it must be untouched.
  EXPECT_EQ(out.at(s - 1, 0), level);
  EXPECT_EQ(out.at(e, 0), level);
}

INSTANTIATE_TEST_SUITE_P(Curves, FadeTest,
                         ::testing::Values(FadeCase{false, 0, 16, 2}, FadeCase{false, 1, 16, 1},
                                           FadeCase{false, 2, 8, 1}, FadeCase{true, 0, 8, 2},
                                           FadeCase{true, 1, 16, 2}, FadeCase{true, 2, 16, 1}));

TEST(Fade, WholeFileMatchesSox) {
  arltest::TempDir dir;
  const Audio in = Sines(16000, 16, 2, 1.5, {440, 1300}, 0.3);
  WriteWav(dir.file("in.wav"), in);
  // sox reads a number with an "s" suffix as a count of samples.
  const std::string length = std::to_string(in.frames()) + "s";
  struct Row {
    const char* engine;
    uint32_t curve;
    std::vector<std::string> sox;
  };
  // For a fade-out, sox is given a fade-in length of 0, a stop position at the end and a fade-out
  // as long as the file.
  const Row rows[] = {
      {"VTFDI32.so", 0, {"fade", "t", length}},
      {"VTFDI32.so", 2, {"fade", "h", length}},
      {"VTFDO32.so", 0, {"fade", "t", "0", length, length}},
      {"VTFDO32.so", 2, {"fade", "h", "0", length, length}},
  };
  for (const Row& r : rows) {
    Block params(16);
    params.u32(0, 1).u32(4, r.curve);
    ASSERT_EQ(RunEffect(r.engine, params, dir.file("in.wav"), dir.file("out.wav")), 0);
    std::vector<std::string> args = {"-D", dir.file("in.wav"), dir.file("sox.wav")};
    args.insert(args.end(), r.sox.begin(), r.sox.end());
    ASSERT_TRUE(RunProgram("sox", args));
    const Audio out = ReadWav(dir.file("out.wav"));
    const Audio sox = ReadWav(dir.file("sox.wav"));
    ASSERT_EQ(out.samples.size(), sox.samples.size());
    double worst = 0;
    for (std::size_t i = 0; i < out.samples.size(); ++i) worst = std::max(worst, std::fabs(out.samples[i] - sox.samples[i]));
    // sox divides by N where the fade here reaches its end value on the last frame (N - 1).
    EXPECT_LE(worst, 3.0) << r.engine << " curve " << r.curve;
  }
}

}  // namespace
