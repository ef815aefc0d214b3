// Note Scrubber driven through VTNSUI / VTNS32 as the host loads and runs them: a held note in
// the band goes down, a note outside it and short clicks inside it stay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DialogDriver.h"
#include "PluginHarness.h"
#include "QtTestApp.h"
#include "SignalMeasure.h"

namespace {

constexpr double kRate = 44100;
// 3 × 44100 + 4321 frames, a length that is not a whole number of seconds.
constexpr std::size_t kFrames = 3 * 44100 + 4321;

// Every test starts from a zeroed 96-byte block.
class NoteScrubber : public ::testing::Test {
 protected:
  arltest::LoadedEffect fx{arltest::PluginFolder(), "VTNSUI.so"};
  std::vector<uint8_t> params = std::vector<uint8_t>(96, 0);
};

// A 1 kHz note inside the default band (200 to 4000 Hz) and a 6 kHz note outside it are mixed with
// faint noise. In both channels, the 1 kHz note must fall by at least 20 dB and the 6 kHz note
// must stay within 1 dB.
TEST_F(NoteScrubber, LowersAHeldNoteInItsBandOnly) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  EXPECT_EQ(fx.name(), "Note Scrubber");
  const auto fmt = arltest::Pcm16(44100, 2);
  arltest::WriteHostDefaults(params.data(), 3, fmt);
  const auto inBand = arltest::Sine(1000, 0.25, kFrames, kRate);
  const auto outside = arltest::Sine(6000, 0.25, kFrames, kRate);
  const auto noise = arltest::Noise(0.01, kFrames, 11);
  std::vector<double> x(kFrames);
  for (std::size_t i = 0; i < kFrames; ++i) x[i] = inBand[i] + outside[i] + noise[i];
  const auto input = arltest::Interleave16({x, x});
  const auto r = arltest::RunEngine(fx, params.data(), fmt, input);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.samples.size(), input.size());
  // The first and last 22050 frames (half a second each) are left out of the measurement.
  const std::size_t from = 22050, to = kFrames - 22050;
  for (int c = 0; c < 2; ++c) {
    const auto out = arltest::Channel(r.samples, 2, c);
    const auto src = arltest::Channel(input, 2, c);
    const double note = arltest::Db(arltest::ToneAmplitude(out, 1000, kRate, from, to) /
                                    arltest::ToneAmplitude(src, 1000, kRate, from, to));
    const double other = arltest::Db(arltest::ToneAmplitude(out, 6000, kRate, from, to) /
                                     arltest::ToneAmplitude(src, 6000, kRate, from, to));
    // The default reduction is 30 dB; the test accepts 20 dB or more.
    EXPECT_LE(note, -20.0);
    EXPECT_LT(std::fabs(other), 1.0);
    RecordProperty("note_db_" + std::to_string(c), std::to_string(note));
  }
}

TEST_F(NoteScrubber, LeavesShortClicksInTheBand) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  // A one-channel format is accepted by this engine.
  const auto fmt = arltest::Pcm16(44100, 1);
  arltest::WriteHostDefaults(params.data(), 3, fmt);
  // 20 ms bursts of 1500 Hz every 250 ms: tonal, but far shorter than the sustain time.
  auto x = arltest::Sine(1500, 0.3, kFrames, kRate);
  for (std::size_t i = 0; i < kFrames; ++i)
    if (i % 11025 >= 882) x[i] = 0;
  const auto input = arltest::Interleave16({x});
  const auto r = arltest::RunEngine(fx, params.data(), fmt, input);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.samples.size(), input.size());
  const auto out = arltest::Channel(r.samples, 1, 0), src = arltest::Channel(input, 1, 0);
  const double change = arltest::Db(arltest::Rms(out, 0, kFrames) / arltest::Rms(src, 0, kFrames));
  // The bursts must lose less than 1.5 dB of overall RMS.
  EXPECT_GT(change, -1.5);
}

TEST_F(NoteScrubber, DialogStoresTheBand) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  arltest::QtApp();
  const auto fmt = arltest::Pcm16(44100, 2);
  arltest::WriteHostDefaults(params.data(), 3, fmt);
  QWidget host;
  arltest::DialogAnswer answer;
  // Sustain and prominence are not answered, so they keep their defaults.
  answer.values = {{"bandLow", 2000}, {"bandHigh", 3000}, {"reduction", 40}};
  arltest::AnswerNextDialog(answer);
  ASSERT_EQ(fx.showDialog(&host, &host, fx.engineFile().c_str(), fmt, params.data()), 0);
  EXPECT_EQ(answer.seenCaption, "Note Scrubber Removal");
  // The dialog offered the default 30 dB because no settings were stored yet.
  EXPECT_DOUBLE_EQ(answer.seenValues["reduction"], 30);
  float low = 0, high = 0, reduction = 0;
  std::memcpy(&low, params.data() + 64, 4);
  std::memcpy(&high, params.data() + 68, 4);
  std::memcpy(&reduction, params.data() + 72, 4);
  EXPECT_FLOAT_EQ(low, 2000);
  EXPECT_FLOAT_EQ(high, 3000);
  EXPECT_FLOAT_EQ(reduction, 40);
  // The 1 kHz note is now outside the band and stays.
  const auto tone = arltest::Sine(1000, 0.25, kFrames, kRate);
  const auto input = arltest::Interleave16({tone, tone});
  const auto r = arltest::RunEngine(fx, params.data(), fmt, input);
  ASSERT_EQ(r.code, 0);
  const auto out = arltest::Channel(r.samples, 2, 0), src = arltest::Channel(input, 2, 0);
  // With the band now at 2000 to 3000 Hz, the 1 kHz tone's middle section must stay within 0.5 dB.
  EXPECT_LT(std::fabs(arltest::Db(arltest::Rms(out, 22050, kFrames - 22050) / arltest::Rms(src, 22050, kFrames - 22050))), 0.5);
}

}  // namespace
