// EQualize measured with a Goertzel filter at the band centres of a multi-tone signal: a boosted
// or cut band changes its own tone by the band's gain within 0.5 dB; sox's equalizer agrees.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdio>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

const double kBands[10] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

struct EqCase {
  uint32_t rate;
  int bits;
  int channels;
  int band;
  // For example, 60 means +6.0 dB and -120 means -12.0 dB.
  int32_t tenths;  // gain
};

void PrintTo(const EqCase& c, std::ostream* os) { *os << c.rate << "Hz_" << c.bits << "bit_" << c.channels << "ch_band" << c.band << "_" << c.tenths; }

class EqualizeTest : public ::testing::TestWithParam<EqCase> {};

TEST_P(EqualizeTest, BandGainAtItsCentre) {
  const EqCase c = GetParam();
  arltest::TempDir dir;
  const double hz = kBands[c.band];
  // The tone under test plus one far away that must stay as it is.
  const double other = hz >= 1000 || hz * 16 > 0.4 * c.rate ? hz / 16 : hz * 16;
  // Each tone has this amplitude, so the two together stay within 0.4 of full scale for 8 bits and
  // 0.2 for 16 bits.
  const Audio in = Sines(c.rate, c.bits, c.channels, 2.0, {hz, other}, c.bits == 8 ? 0.2 : 0.1);
  WriteWav(dir.file("in.wav"), in);
  Block params(64);
  // Band gains start at offset 4, four bytes each: band 5 is at offset 24.
  params.u32(0, 1).i32(4 + 4 * static_cast<std::size_t>(c.band), c.tenths);
  ASSERT_EQ(RunEffect("VTEQ32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), in.samples.size());
  // Skip the first half second while the filters settle.
  const std::size_t from = c.rate / 2;
  for (int ch = 0; ch < c.channels; ++ch) {
    // The ratio of output to input amplitude at the centre, in dB.
    const double gain = Db(Goertzel(out, ch, hz, from) / Goertzel(in, ch, hz, from));
    EXPECT_NEAR(gain, c.tenths / 10.0, 0.5) << hz << " Hz";
    if (ch == 0) std::printf("%g Hz band at %.1f dB: measured %.2f dB\n", hz, c.tenths / 10.0, gain);
    const double far = Db(Goertzel(out, ch, other, from) / Goertzel(in, ch, other, from));
    EXPECT_NEAR(far, 0.0, 0.5) << other << " Hz";
  }
  const std::string freq = std::to_string(hz);
  // "1o" gives sox a width of one octave at the band centre.
  ASSERT_TRUE(RunProgram("sox", {"-D", dir.file("in.wav"), dir.file("sox.wav"), "equalizer", freq, "1o",
                                 std::to_string(c.tenths / 10.0)}));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  ASSERT_EQ(sox.samples.size(), out.samples.size());
  for (std::size_t i = 0; i < out.samples.size(); ++i) ASSERT_NEAR(out.samples[i], sox.samples[i], 1.0) << i;
}

INSTANTIATE_TEST_SUITE_P(Bands, EqualizeTest,
                         ::testing::Values(EqCase{44100, 16, 2, 5, 60}, EqCase{44100, 16, 2, 5, -60},
                                           EqCase{44100, 16, 1, 0, 120}, EqCase{44100, 16, 2, 3, -120},
                                           EqCase{48000, 16, 2, 9, 90}, EqCase{22050, 8, 1, 6, 100},
                                           EqCase{8000, 8, 2, 4, -80}, EqCase{44100, 16, 1, 8, 45}));

TEST(Equalize, FlatBlockLeavesTheSoundAsItIs) {
  arltest::TempDir dir;
  const Audio in = Sines(22050, 16, 2, 0.5, {100, 5000}, 0.2);
  WriteWav(dir.file("in.wav"), in);
  Block params(64);
  // The block stays all zeros, including offset 0, and the output must equal the input sample for
  // sample.
  ASSERT_EQ(RunEffect("VTEQ32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  EXPECT_EQ(ReadWav(dir.file("out.wav")).samples, in.samples);
}

TEST(Equalize, SeveralBandsAtOnce) {
  arltest::TempDir dir;
  const Audio in = Sines(44100, 16, 2, 2.0, {125, 1000, 8000}, 0.08);
  WriteWav(dir.file("in.wav"), in);
  Block params(64);
  // Bands 2, 5 and 8 are at offsets 12, 24 and 36, set to +8, -8 and +6 dB.
  params.u32(0, 1).i32(4 + 4 * 2, 80).i32(4 + 4 * 5, -80).i32(4 + 4 * 8, 60);
  ASSERT_EQ(RunEffect("VTEQ32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  // Three octaves apart, the bands barely touch one another.
  const std::pair<double, double> want[] = {{125, 8.0}, {1000, -8.0}, {8000, 6.0}};
  for (const auto& [hz, db] : want)
    EXPECT_NEAR(Db(Goertzel(out, 0, hz, 22050) / Goertzel(in, 0, hz, 22050)), db, 0.5) << hz;
}

}  // namespace
