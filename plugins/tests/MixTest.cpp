// Mix: a file mixed with its own inverse gives silence; levels, a shorter file and a selection
// behave as documented; sox's mixer agrees; formats that differ give code 6.
#include <gtest/gtest.h>

#include <ostream>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// One WAV format for the inverse-mix test; PrintTo below turns each case into the readable gtest
// parameter name, e.g. "16bit_2ch_44100".
struct MixCase {
  int bits;
  int channels;
  uint32_t rate;
};

void PrintTo(const MixCase& c, std::ostream* os) { *os << c.bits << "bit_" << c.channels << "ch_" << c.rate; }

class MixInverse : public ::testing::TestWithParam<MixCase> {};

// Both levels at 10000 scale each file by exactly 1.0, so every output sample is a + (−a) = 0. The
// test then demands a peak of exactly 0 with no rounding slack.
TEST_P(MixInverse, FileWithItsInverseIsSilence) {
  const MixCase c = GetParam();
  arltest::TempDir dir;
  const Audio a = Sines(c.rate, c.bits, c.channels, 1.0, {300, 2100}, 0.4);
  Audio inverse = a;
  // The amplitude of 0.4 keeps every sample well inside the format's range, so negating a sample
  // never leaves the range.
  for (double& s : inverse.samples) s = -s;
  WriteWav(dir.file("a.wav"), a);
  WriteWav(dir.file("inverse.wav"), inverse);
  Block params(272);
  params.u32(0, 1).i32(4, 10000).i32(8, 10000).text(16, dir.file("inverse.wav"));
  ASSERT_EQ(RunEffect("VTMIX32.so", params, dir.file("a.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), a.samples.size());
  EXPECT_EQ(Peak(out), 0);
  // A silent input would pass the silence check trivially, so the input itself must be shown to be
  // non-silent.
  EXPECT_GT(Peak(a), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, MixInverse,
                         ::testing::Values(MixCase{16, 2, 44100}, MixCase{16, 1, 22050}, MixCase{8, 1, 8000},
                                           MixCase{8, 2, 11025}));

// a is 1 s at 16000 Hz, which is 16000 frames; b is 0.25 s. Over the selection 6000–12000, b lines
// up from frame 6000, so b runs out at frame 10000. Frames 10000–11999 keep only the scaled a, and
// frames outside the selection stay untouched.
TEST(Mix, LevelsShortFileAndSelectionMatchSox) {
  arltest::TempDir dir;
  const Audio a = Sine(16000, 16, 2, 1.0, 440, 0.3);
  const Audio b = Sine(16000, 16, 2, 0.25, 1000, 0.3);  // 4000 frames
  WriteWav(dir.file("a.wav"), a);
  WriteWav(dir.file("b.wav"), b);
  Block params(272);
  // As the expected values below show, offset 8 scales the main file (8000 → 0.8) and offset 4
  // scales the mixed file (5000 → 0.5), both in hundredths of a percent.
  params.u32(0, 1).i32(4, 5000).i32(8, 8000).text(16, dir.file("b.wav"));
  ASSERT_EQ(RunEffect("VTMIX32.so", params, dir.file("a.wav"), dir.file("out.wav"), 6000, 12000), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), a.samples.size());
  for (std::size_t f = 0; f < a.frames(); ++f) {
    double want = a.at(f, 0);
    // For example, frame 6500 must be nearbyint(0.8·a[6500] + 0.5·b[500]). Frame 11000 must be
    // nearbyint(0.8·a[11000]), and frame 100 must be a[100] unchanged.
    if (f >= 6000 && f < 12000) want = std::nearbyint(a.at(f, 0) * 0.8 + (f < 10000 ? b.at(f - 6000, 0) * 0.5 : 0.0));
    ASSERT_EQ(out.at(f, 0), want) << f;
  }
  // Over the whole file sox's mixer with the same volumes agrees.
  ASSERT_EQ(RunEffect("VTMIX32.so", params, dir.file("a.wav"), dir.file("whole.wav")), 0);
  // -D turns off sox's dither, so sox rounds only once. Even so, the check below allows one step
  // of difference per sample.
  ASSERT_TRUE(RunProgram("sox", {"-D", "-m", "-v", "0.8", dir.file("a.wav"), "-v", "0.5", dir.file("b.wav"),
                                 dir.file("sox.wav")}));
  const Audio whole = ReadWav(dir.file("whole.wav"));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  ASSERT_EQ(sox.samples.size(), whole.samples.size());
  for (std::size_t i = 0; i < whole.samples.size(); ++i) ASSERT_NEAR(whole.samples[i], sox.samples[i], 1.0) << i;
}

// Each of the three other files differs from a.wav in exactly one property: channels, rate or
// bits. Each is expected to give code 6. A mix file that does not exist, or an all-zero block with
// no path set, gives 258.
TEST(Mix, DifferentFormatOrMissingFileIsRefused) {
  arltest::TempDir dir;
  WriteWav(dir.file("a.wav"), Sine(16000, 16, 2, 0.2, 440, 0.3));
  WriteWav(dir.file("mono.wav"), Sine(16000, 16, 1, 0.2, 440, 0.3));
  WriteWav(dir.file("rate.wav"), Sine(8000, 16, 2, 0.2, 440, 0.3));
  WriteWav(dir.file("eight.wav"), Sine(16000, 8, 2, 0.2, 440, 0.3));
  for (const char* other : {"mono.wav", "rate.wav", "eight.wav"}) {
    Block params(272);
    params.u32(0, 1).i32(4, 10000).i32(8, 10000).text(16, dir.file(other));
    EXPECT_EQ(RunEffect("VTMIX32.so", params, dir.file("a.wav"), dir.file("out.wav")), 6) << other;
  }
  Block missing(272);
  missing.u32(0, 1).i32(4, 10000).i32(8, 10000).text(16, dir.file("gone.wav"));
  EXPECT_EQ(RunEffect("VTMIX32.so", missing, dir.file("a.wav"), dir.file("out.wav")), 258);
  Block none(272);
  EXPECT_EQ(RunEffect("VTMIX32.so", none, dir.file("a.wav"), dir.file("out.wav")), 258);
}

}  // namespace
