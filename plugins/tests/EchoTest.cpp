// Echo's impulse response: taps at multiples of the delay, each weaker by the decay, the tail
// running past the selection (through the drain calls) before the unselected rest; sox agrees.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "FxTestSupport.h"
#include "TestSupport.h"

using namespace fxtest;

namespace {

// Measures Echo's impulse response and compares it with sox. A single impulse at frame 100 must
// reappear at each multiple of the delay, scaled by the decay once more at each tap, with silence
// everywhere else. The output grows by delay × repeats frames, and sox's echo with one tap per
// repeat must match every sample within 1. A second test checks that the tail of a selection
// ending at 1 s is written before the unselected rest, which then follows unchanged.
struct EchoCase {
  int bits;
  int channels;
  int32_t delayMs;
  int32_t decay;  // thousandths
  int32_t repeats;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.bits << "bit_" << c.channels << "ch_" << c.delayMs << "ms_" << c.decay << "_x" << c.repeats; }

class EchoTest : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoTest, ImpulseResponseHasTheTaps) {
  const EchoCase c = GetParam();
  arltest::TempDir dir;
  const uint32_t rate = 8000;
  // An amplitude of 0 makes the sine all silence; only the impulse written below is non-zero.
  Audio in = Sine(rate, c.bits, c.channels, 1.0, 100, 0.0);
  const double impulse = c.bits == 8 ? 100 : 16000;
  const std::size_t at = 100;
  for (int ch = 0; ch < c.channels; ++ch) in.samples[at * c.channels + ch] = impulse;
  WriteWav(dir.file("in.wav"), in);
  Block params(32);
  // The block holds the delay in ms at offset 4, the decay in thousandths at offset 8 and the
  // repeat count at offset 12.
  params.u32(0, 1).i32(4, c.delayMs).i32(8, c.decay).i32(12, c.repeats);
  ASSERT_EQ(RunEffect("VTECH32.so", params, dir.file("in.wav"), dir.file("out.wav")), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  // For example, 100 ms at 8000 Hz gives a delay of 800 frames.
  const std::size_t delay = static_cast<std::size_t>(c.delayMs) * rate / 1000;
  // For example, 3 repeats of 800 frames lengthen the output by 2400 frames.
  ASSERT_EQ(out.frames(), in.frames() + delay * static_cast<std::size_t>(c.repeats));
  double expected = impulse;
  for (int k = 0; k <= c.repeats; ++k) {
    const std::size_t tap = at + delay * static_cast<std::size_t>(k);
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(out.at(tap, ch), std::nearbyint(expected), 1.0) << k;
    // With a decay of 500 the taps run 16000, 8000, 4000, 2000.
    expected *= c.decay / 1000.0;
  }
  // Nothing between the taps.
  double between = 0;
  for (std::size_t f = 0; f < out.frames(); ++f)
    if (f < at || (f - at) % delay != 0) between = std::max(between, std::fabs(out.at(f, 0)));
  EXPECT_LE(between, 1.0);

  // sox's echo takes gain-in and gain-out, then one delay/decay pair per tap. Each sox tap comes
  // from the input, so tap k gets decay^k at delay × k.
  std::vector<std::string> args = {"-D", dir.file("in.wav"), dir.file("sox.wav"), "echo", "1", "1"};
  for (int k = 1; k <= c.repeats; ++k) {
    args.push_back(std::to_string(c.delayMs * k));
    args.push_back(std::to_string(std::pow(c.decay / 1000.0, k)));
  }
  ASSERT_TRUE(RunProgram("sox", args));
  const Audio sox = ReadWav(dir.file("sox.wav"));
  ASSERT_EQ(sox.samples.size(), out.samples.size());
  for (std::size_t i = 0; i < out.samples.size(); ++i) ASSERT_NEAR(out.samples[i], sox.samples[i], 1.0) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, EchoTest,
                         ::testing::Values(EchoCase{16, 2, 100, 500, 3}, EchoCase{16, 1, 250, 700, 7},
                                           EchoCase{8, 1, 50, 500, 2}, EchoCase{8, 2, 125, 400, 1}));

TEST(Echo, TailRunsPastTheSelectionBeforeTheRest) {
  arltest::TempDir dir;
  // Long enough that the tail (2 × 1 s at 44.1 kHz stereo) spans several output blocks.
  Audio in = Sine(44100, 16, 2, 3.0, 100, 0.0);
  // The selection is frames [0, 44100), which are silent except for the impulse; every later frame
  // holds 777.
  for (std::size_t f = 0; f < in.frames(); ++f) in.samples[f * 2] = in.samples[f * 2 + 1] = f >= 44100 ? 777 : 0;
  in.samples[1000 * 2] = in.samples[1000 * 2 + 1] = 10000;
  WriteWav(dir.file("in.wav"), in);
  Block params(32);
  // A 1000 ms delay at 44.1 kHz is 44100 frames; with 2 repeats the tail is 88200 frames.
  params.u32(0, 1).i32(4, 1000).i32(8, 500).i32(12, 2);
  ASSERT_EQ(RunEffect("VTECH32.so", params, dir.file("in.wav"), dir.file("out.wav"), 0, 44100), 0);
  const Audio out = ReadWav(dir.file("out.wav"));
  ASSERT_EQ(out.frames(), in.frames() + 2 * 44100);
  EXPECT_EQ(out.at(1000, 0), 10000);
  // One second on the impulse is halved: 10000 × 0.5 = 5000, and one second later 2500.
  EXPECT_NEAR(out.at(1000 + 44100, 0), 5000, 1);
  EXPECT_NEAR(out.at(1000 + 2 * 44100, 1), 2500, 1);
  // The unselected rest follows the tail unchanged.
  for (std::size_t f = 3 * 44100; f < out.frames(); ++f) ASSERT_EQ(out.at(f, 0), 777) << f;
}

}  // namespace
