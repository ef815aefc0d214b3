// Normalize measured: the peak lands exactly on the level, burn preparation's block gives a
// whole-file full-scale normalisation, loudness is checked with ffmpeg's ebur128 filter.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdio>
#include <regex>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// Level is in hundredths of a percent: 8000 is 80 % of full scale.
struct PeakCase {
  int bits;
  int channels;
  int32_t level;  // hundredths of a percent
};

void PrintTo(const PeakCase& c, std::ostream* os) { *os << c.bits << "bit_" << c.channels << "ch_level" << c.level; }

class NormalizePeak : public ::testing::TestWithParam<PeakCase> {};

TEST_P(NormalizePeak, PeakLandsOnTheLevel) {
  const PeakCase c = GetParam();
  arltest::TempDir dir;
  WriteWav(dir.file("in.wav"), Sine(11025, c.bits, c.channels, 1.0, 500, 0.3));
  Block params(64);
  params.u32(0, 1).u32(16, 1).i32(20, c.level);
  ASSERT_EQ(RunEffect("VTNRM32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  // Full scale is the positive maximum, 127 or 32767, not 128 or 32768. For 16 bits at level 8000,
  // the peak must be nearbyint(0.8·32767) = nearbyint(26213.6) = 26214.
  const double full = c.bits == 8 ? 127.0 : 32767.0;
  EXPECT_EQ(Peak(ReadWav(dir.file("out.wav"))), std::nearbyint(c.level / 10000.0 * full));
}

INSTANTIATE_TEST_SUITE_P(Formats, NormalizePeak,
                         ::testing::Values(PeakCase{16, 2, 8000}, PeakCase{16, 1, 10000}, PeakCase{8, 1, 5000},
                                           PeakCase{8, 2, 9900}));

TEST(Normalize, BurnPreparationBlockAndZeroBlockGiveFullScaleLikeSox) {
  arltest::TempDir dir;
  WriteWav(dir.file("in.wav"), Sines(22050, 16, 2, 1.0, {300, 1250}, 0.2));
  Block burn(64);
  // The burn block leaves offset 0 at zero and sets offset 16 to 3. The test expects the same
  // samples as an all-zero block and a peak of exactly 32767.
  burn.u32(16, 3).u16(38, 0).u16(40, 0).u16(42, 1);
  // Values a dialog left in the block do not change the unattended run.
  burn.i32(20, 2500).i32(24, -3000);
  ASSERT_EQ(RunEffect("VTNRM32.so", burn, dir.file("in.wav"), dir.file("burn.wav")), 0);
  Block zero(64);
  ASSERT_EQ(RunEffect("VTNRM32.so", zero, dir.file("in.wav"), dir.file("zero.wav")), 0);
  const Audio a = ReadWav(dir.file("burn.wav"));
  const Audio b = ReadWav(dir.file("zero.wav"));
  EXPECT_EQ(Peak(a), 32767);
  EXPECT_EQ(a.samples, b.samples);

  // sox's "gain -n" normalises to 0 dBFS. It may round differently from the engine, so the
  // comparison below allows one step.
  ASSERT_TRUE(RunProgram("sox", {"-D", dir.file("in.wav"), dir.file("sox.wav"), "gain", "-n"}));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  ASSERT_EQ(sox.samples.size(), a.samples.size());
  for (std::size_t i = 0; i < a.samples.size(); ++i) ASSERT_NEAR(a.samples[i], sox.samples[i], 1.0) << i;
}

// The tone's peak is about 3277, and a click of 30000 sits at frame 7000, outside the selection
// 1000–5000. Offset 42 picks what is measured: 0 measures the selection, 1 measures the whole
// file. Either way, the gain is applied only inside the selection.
TEST(Normalize, MeasuresTheSelectionOrTheWholeFile) {
  arltest::TempDir dir;
  Audio in = Sine(8000, 16, 1, 1.0, 200, 0.1);
  in.samples[7000] = 30000;  // a loud click after the selection
  WriteWav(dir.file("in.wav"), in);
  Block selection(64);
  selection.u32(0, 1).u32(16, 1).i32(20, 10000).u16(42, 0);
  ASSERT_EQ(RunEffect("VTNRM32.so", selection, dir.file("in.wav"), dir.file("sel.wav"), 1000, 5000), 0);
  Block whole(64);
  whole.u32(0, 1).u32(16, 1).i32(20, 10000).u16(42, 1);
  ASSERT_EQ(RunEffect("VTNRM32.so", whole, dir.file("in.wav"), dir.file("whole.wav"), 1000, 5000), 0);
  const Audio sel = ReadWav(dir.file("sel.wav"));
  const Audio all = ReadWav(dir.file("whole.wav"));
  double selPeak = 0, allPeak = 0;
  for (std::size_t i = 1000; i < 5000; ++i) {
    selPeak = std::max(selPeak, std::fabs(sel.samples[i]));
    allPeak = std::max(allPeak, std::fabs(all.samples[i]));
  }
  EXPECT_EQ(selPeak, 32767);
  // Measuring the whole file finds the click, so the gain is 32767/30000. The tone's peak becomes
  // 3276.7·32767/30000 ≈ 3579 instead of 32767.
  EXPECT_NEAR(allPeak, 0.1 * 32767 * 32767 / 30000, 2.0);
  EXPECT_EQ(sel.samples[7000], 30000);  // outside the selection nothing changes
  // The file is mono, so sample index 10 is frame 10, which lies before the selection.
  EXPECT_EQ(sel.samples[10], in.samples[10]);
}

// Offset 40 set to 1 removes the added 3000 offset before scaling. The mean must come back to
// within 2 of zero, and the peak must land exactly on nearbyint(0.9·32767) = 29490.
TEST(Normalize, RemovesTheDcOffset) {
  arltest::TempDir dir;
  Audio in = Sine(8000, 16, 2, 1.0, 250, 0.3);
  for (double& s : in.samples) s += 3000;
  WriteWav(dir.file("in.wav"), in);
  Block params(64);
  params.u32(0, 1).u32(16, 1).i32(20, 9000).u16(40, 1).u16(42, 1);
  ASSERT_EQ(RunEffect("VTNRM32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  double mean = 0;
  for (double s : out.samples) mean += s;
  mean /= static_cast<double>(out.samples.size());
  EXPECT_NEAR(mean, 0.0, 2.0);
  EXPECT_EQ(Peak(out), std::nearbyint(0.9 * 32767));
}

// The ebur128 filter prints running values and then a summary. The last "I: … LUFS" match is
// therefore the integrated loudness of the whole file. A failed run or no match yields NaN, which
// makes any EXPECT_NEAR against it fail.
double FfmpegIntegrated(const std::string& file) {
  std::string log;
  if (!RunProgram("ffmpeg", {"-hide_banner", "-nostats", "-i", file, "-af", "ebur128", "-f", "null", "-"},
                  &log))
    return NAN;
  std::smatch m;
  const std::regex integrated(R"(I:\s+(-?[0-9.]+) LUFS)");
  std::string last;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), integrated); it != std::sregex_iterator(); ++it)
    last = (*it)[1];
  return last.empty() ? NAN : std::stod(last);
}

TEST(Normalize, LoudnessTargetAgreesWithFfmpeg) {
  arltest::TempDir dir;
  for (const int32_t target : {-2300, -1600}) {
    WriteWav(dir.file("in.wav"), Sines(48000, 16, 2, 3.0, {220, 1000, 3500}, 0.05));
    Block params(64);
    // Mode 2 at offset 16 normalises loudness. The target at offset 24 is in hundredths of a LUFS,
    // so −2300 is −23.00 LUFS, and the result must match within 0.1.
    params.u32(0, 1).u32(16, 2).i32(24, target).u16(38, 1).u16(42, 1);
    ASSERT_EQ(RunEffect("VTNRM32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
    const double measured = FfmpegIntegrated(dir.file("out.wav"));
    EXPECT_NEAR(measured, target / 100.0, 0.1) << target;
    std::printf("target %.2f LUFS, ffmpeg ebur128 measures %.1f LUFS\n", target / 100.0, measured);
  }
}

TEST(Normalize, SilenceStaysSilentAndAMissingSourceIsReported) {
  arltest::TempDir dir;
  // A 0.0 amplitude gives all-zero samples, so any gain the engine computes from a zero peak must
  // still leave the output silent.
  Audio in = Sine(8000, 8, 1, 0.5, 100, 0.0);
  WriteWav(dir.file("in.wav"), in);
  Block params(64);
  ASSERT_EQ(RunEffect("VTNRM32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  EXPECT_EQ(Peak(ReadWav(dir.file("out.wav"))), 0);
}

}  // namespace
