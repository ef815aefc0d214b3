// Mono to Stereo driven through VTMTSUI / VTMTS32 as the host loads and runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DialogDriver.h"
#include "PluginHarness.h"
#include "QtTestApp.h"
#include "SignalMeasure.h"

namespace {

constexpr double kRate = 44100;

// This test checks what the plugin scan reports: the display name, the engine library it points
// to, and the 96-byte parameter block described in VTMTS32.h.
TEST(MonoToStereo, LoadsAsThePluginScanFindsIt) {
  arltest::LoadedEffect fx(arltest::PluginFolder(), "VTMTSUI.so");
  ASSERT_TRUE(fx.ok()) << fx.error();
  EXPECT_EQ(fx.name(), "Mono to Stereo");
  EXPECT_EQ(fx.engineFile(), "VTMTS32.so");
  EXPECT_EQ(fx.paramsSize(), 96u);
}

// A noise-plus-440 Hz mix is fed as identical left and right channels. The test expects the output
// channels to differ and to correlate below 0.9, and their half-sum to match the source within two
// 16-bit steps.
TEST(MonoToStereo, SpreadsAMonoSignalWhoseSumIsTheOriginal) {
  arltest::LoadedEffect fx(arltest::PluginFolder(), "VTMTSUI.so");
  ASSERT_TRUE(fx.ok()) << fx.error();
  // 3 × 44100 + 123 = 132423 frames, a length that is not a whole number of seconds.
  const std::size_t frames = 3 * 44100 + 123;
  auto mono = arltest::Noise(0.2, frames, 3);
  const auto tone = arltest::Sine(440, 0.2, frames, kRate);
  for (std::size_t i = 0; i < frames; ++i) mono[i] += tone[i];
  const auto input = arltest::Interleave16({mono, mono});
  // The block is zeroed, so no settings are stored and the mode word alone sets the width.
  std::vector<uint8_t> params(fx.paramsSize(), 0);
  const auto fmt = arltest::Pcm16(44100, 2);
  // Mode word 3 means width 0.6.
  arltest::WriteHostDefaults(params.data(), 3, fmt);
  const auto r = arltest::RunEngine(fx, params.data(), fmt, input);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.samples.size(), input.size());
  const auto left = arltest::Channel(r.samples, 2, 0), right = arltest::Channel(r.samples, 2, 1);
  const auto src = arltest::Channel(input, 2, 0);
  std::vector<double> sum(frames);
  double worst = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    // Because the input has L = R, the mid signal equals the source channel, so (L' + R') / 2
    // should reproduce it.
    sum[i] = 0.5 * (left[i] + right[i]);
    worst = std::max(worst, std::fabs(sum[i] - src[i]));
  }
  EXPECT_NE(left, right);
  const double corr = arltest::Correlation(left, right, 4410, frames);
  EXPECT_LT(corr, 0.9);
  const double sumDb = arltest::Db(arltest::Rms(sum, 0, frames) / arltest::Rms(src, 0, frames));
  EXPECT_LT(std::fabs(sumDb), 1.0);
  EXPECT_LE(worst, 2.0 / 32768.0);  // the sum is the original up to rounding
  RecordProperty("correlation", std::to_string(corr));
  RecordProperty("mono_sum_db", std::to_string(sumDb));
}

// With a one-channel format the engine refuses with ARL_FX_STEREO_ONLY. With the extra argument 1
// to RunEngine, the run is expected to end ARL_FX_CANCELLED after exactly two apply calls.
TEST(MonoToStereo, RefusesOneChannelAndHonoursAbort) {
  arltest::LoadedEffect fx(arltest::PluginFolder(), "VTMTSUI.so");
  ASSERT_TRUE(fx.ok()) << fx.error();
  // This block gets no host defaults, so its mode word is 0, which counts as 3.
  std::vector<uint8_t> params(fx.paramsSize(), 0);
  const auto mono = arltest::Interleave16({arltest::Sine(440, 0.5, 1000, kRate)});
  EXPECT_EQ(arltest::RunEngine(fx, params.data(), arltest::Pcm16(44100, 1), mono).code, ARL_FX_STEREO_ONLY);
  const auto s = arltest::Sine(440, 0.5, 100000, kRate);
  const auto r = arltest::RunEngine(fx, params.data(), arltest::Pcm16(44100, 2), arltest::Interleave16({s, s}), 1);
  EXPECT_EQ(r.code, ARL_FX_CANCELLED);
  EXPECT_EQ(r.applyCalls, 2);
}

TEST(MonoToStereo, DialogStoresItsSettingsAndCancelKeepsThem) {
  arltest::QtApp();
  arltest::LoadedEffect fx(arltest::PluginFolder(), "VTMTSUI.so");
  ASSERT_TRUE(fx.ok()) << fx.error();
  std::vector<uint8_t> params(fx.paramsSize(), 0);
  const auto fmt = arltest::Pcm16(44100, 2);
  arltest::WriteHostDefaults(params.data(), 3, fmt);
  QWidget host;
  arltest::DialogAnswer answer;
  answer.values = {{"width", 80}, {"delay", 20}, {"crossover", 0}};
  arltest::AnswerNextDialog(answer);
  ASSERT_EQ(fx.showDialog(&host, &host, fx.engineFile().c_str(), fmt, params.data()), 0);
  EXPECT_EQ(answer.seenCaption, "Mono to Stereo Convert");
  EXPECT_DOUBLE_EQ(answer.seenValues["width"], 60);  // from the mode word 3
  float width = 0, delay = 0, cross = 1;
  std::memcpy(&width, params.data() + 64, 4);
  std::memcpy(&delay, params.data() + 68, 4);
  std::memcpy(&cross, params.data() + 72, 4);
  // The dialog shows the width in percent: the answer 80 is stored as 0.8, just as the stored 0.6
  // was shown as 60.
  EXPECT_FLOAT_EQ(width, 0.8f);
  EXPECT_FLOAT_EQ(delay, 20.0f);
  // 0 Hz is the bottom of the crossover range and is stored as given.
  EXPECT_FLOAT_EQ(cross, 0.0f);
  // This copy lets the test check that a cancelled dialog leaves every byte unchanged.
  const auto before = params;
  arltest::DialogAnswer cancel;
  cancel.accept = false;
  arltest::AnswerNextDialog(cancel);
  EXPECT_EQ(fx.showDialog(&host, &host, fx.engineFile().c_str(), fmt, params.data()), ARL_FX_CANCELLED);
  EXPECT_DOUBLE_EQ(cancel.seenValues["width"], 80);  // the stored settings are offered again
  EXPECT_EQ(params, before);
}

}  // namespace
