// Reverse: sample-exact against the input read backwards and against sox, over the whole file
// and over a selection, in every format.
#include <gtest/gtest.h>

#include <ostream>

#include "EngineHost.h"
#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// An end of 0 means the whole file; start and end are frame indices.
struct ReverseCase {
  int bits;
  int channels;
  uint32_t start;
  uint32_t end;
};

void PrintTo(const ReverseCase& c, std::ostream* os) { *os << c.bits << "bit_" << c.channels << "ch_" << c.start << "-" << c.end; }

class ReverseTest : public ::testing::TestWithParam<ReverseCase> {};

TEST_P(ReverseTest, SampleExact) {
  const ReverseCase c = GetParam();
  arltest::TempDir dir;
  // Long enough for several 65520-byte blocks; a ramp makes every frame distinct.
  Audio in = Sines(22050, c.bits, c.channels, 2.0, {333, 1777}, 0.4);
  // Channel 0 is overwritten with a ramp. In 16 bits it repeats only every 60000 frames, more than
  // this file's 44100, so a frame taken from the wrong place shows up there.
  for (std::size_t i = 0; i < in.frames(); ++i) in.samples[i * c.channels] = static_cast<double>(i % (c.bits == 8 ? 200 : 60000)) - (c.bits == 8 ? 100 : 30000);
  WriteWav(dir.file("in.wav"), in);
  Block params(16);
  ASSERT_EQ(RunEffect("VTREV32.so", params, dir.file("in.wav"), dir.file("out.wav"), c.start, c.end), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.samples.size(), in.samples.size());
  const std::size_t s = c.start, e = c.end == 0 ? in.frames() : c.end;
  for (std::size_t f = 0; f < in.frames(); ++f)
    for (int ch = 0; ch < c.channels; ++ch) {
      // Inside [s, e), frame f takes frame s+e−1−f. For example, with s = 1234 and e = 40001,
      // frame 1234 takes frame 40000, and frame 40000 takes frame 1234.
      const std::size_t from = f >= s && f < e ? s + e - 1 - f : f;
      ASSERT_EQ(out.at(f, ch), in.at(from, ch)) << f;
    }
  // sox reverses only whole files, so it is compared only in the cases without a selection.
  if (c.start == 0 && c.end == 0) {
    ASSERT_TRUE(RunProgram("sox", {dir.file("in.wav"), dir.file("sox.wav"), "reverse"}));
    EXPECT_EQ(ReadWav(dir.file("sox.wav")).samples, out.samples);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReverseTest,
                         ::testing::Values(ReverseCase{16, 2, 0, 0}, ReverseCase{16, 1, 0, 0}, ReverseCase{8, 1, 0, 0},
                                           ReverseCase{8, 2, 0, 0}, ReverseCase{16, 2, 1234, 40001},
                                           ReverseCase{8, 1, 0, 30000}));

TEST(Reverse, MissingSourceIsReported) {
  arltest::TempDir dir;
  WriteWav(dir.file("in.wav"), Sine(8000, 16, 1, 0.2, 100, 0.1));
  fxtest::Block params(16);
  arl::fx::EngineLibrary lib;
  ASSERT_TRUE(lib.Open(PluginFolder() + "VTREV32.so"));
  ArlWaveFormatEx f{1, 1, 8000, 16000, 2, 16, 0};
  // Naming a source that does not exist fails at setParams with ARL_FX_NO_SOURCE. Free must still
  // succeed afterwards.
  EXPECT_EQ(lib.setParams(params.data(), &f, dir.file("gone.wav").c_str(), 0, 0, 0, ARL_FX_MAX_BLOCK), ARL_FX_NO_SOURCE);
  EXPECT_EQ(lib.free(params.data()), 0);
}

}  // namespace
