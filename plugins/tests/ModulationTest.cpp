// Chorus and Flange measured on a pure tone: the average level stays within 2 dB, while
// energy moves away from the tone into sidebands (the spectrum changes); sox with the same
// arguments gives the same samples.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

struct ModCase {
  const char* engine;
  int bits;
  int channels;
  uint32_t rate;
  std::vector<std::pair<std::size_t, int32_t>> fields;  // offset, value
  std::vector<std::string> sox;                         // the same effect for sox
};

void PrintTo(const ModCase& c, std::ostream* os) { *os << c.engine << "_" << c.bits << "bit_" << c.channels << "ch_" << c.rate; }

// Share of the signal's energy that is not at `hz`.
double OffTone(const Audio& a, double hz, std::size_t from) {
  const double amp = Goertzel(a, 0, hz, from);
  const double rms = Rms(a, from);
  return 1.0 - (amp * amp / 2.0) / (rms * rms);
}

class ModulationTest : public ::testing::TestWithParam<ModCase> {};

TEST_P(ModulationTest, KeepsTheLevelAndChangesTheSpectrum) {
  const ModCase& c = GetParam();
  arltest::TempDir dir;
  const double hz = 1000;
  const Audio in = Sine(c.rate, c.bits, c.channels, 3.0, hz, 0.3);
  WriteWav(dir.file("in.wav"), in);
  Block params(32);
  if (!c.fields.empty()) params.u32(0, 1);  // an untouched block runs the defaults
  for (const auto& [offset, value] : c.fields) params.i32(offset, value);
  ASSERT_EQ(RunEffect(c.engine, params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_GE(out.frames(), in.frames());
  const std::size_t from = c.rate / 10;
  Audio head = out;
  head.samples.resize(in.samples.size());
  EXPECT_NEAR(Db(Rms(head, from) / Rms(in, from)), 0.0, 2.0);
  EXPECT_LT(OffTone(in, hz, from), 0.01);
  EXPECT_GT(OffTone(head, hz, from), 0.05);

  std::vector<std::string> args = {"-D", dir.file("in.wav"), dir.file("sox.wav")};
  args.insert(args.end(), c.sox.begin(), c.sox.end());
  ASSERT_TRUE(RunProgram("sox", args));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  const std::size_t n = std::min(sox.samples.size(), out.samples.size());
  ASSERT_GE(n, in.samples.size());
  for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(out.samples[i], sox.samples[i], 1.0) << i;
}

std::string Num(double v) { return std::to_string(v); }

INSTANTIATE_TEST_SUITE_P(
    Effects, ModulationTest,
    ::testing::Values(
        // Chorus defaults: 40 ms, 0.4, 0.5 Hz, 2 ms, two voices, sine.
        ModCase{"VTCHR32.so", 16, 2, 44100, {}, {"chorus", Num(1 / std::sqrt(1.32)), "1", "40", "0.4", "0.5", "2", "-s", "50", "0.4", "0.65", "2", "-s"}},
        ModCase{"VTCHR32.so", 8, 1, 22050, {{4, 30}, {8, 500}, {12, 150}, {16, 300}, {20, 1}},
                {"chorus", Num(1 / std::sqrt(1.25)), "1", "30", "0.5", "1.5", "3", "-s"}},
        // Flange defaults: 0 ms, 2 ms, 0 %, 71 %, 0.5 Hz, sine.
        ModCase{"VTFLG32.so", 16, 2, 44100, {}, {"flanger", "0", "2", "0", "71", "0.5", "sine", "25", "linear", "vol", Num(1.71 / std::sqrt(1 + 0.71 * 0.71))}},
        ModCase{"VTFLG32.so", 8, 1, 16000, {{4, 100}, {8, 500}, {12, 50}, {16, 100}, {20, 100}},
                {"flanger", "1", "5", "50", "100", "1", "sine", "25", "linear", "vol", Num(1.5 / std::sqrt(1.25))}}));

}  // namespace
