// Center Channel Removal driven through VTCCRUI / VTCCR32 as the host loads and runs them, on
// synthetic mixes measured tone by tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DialogDriver.h"
#include "PluginHarness.h"
#include "QtTestApp.h"
#include "SignalMeasure.h"

namespace {

// The tone measurements below assume this rate; Pcm16 and the sine generator are given the same
// 44100.
constexpr double kRate = 44100;
// 88977 frames, so the selection does not end on a whole number of blocks.
constexpr std::size_t kFrames = 2 * 44100 + 777;  // a short last block

// One channel per vector, as doubles, so that the input and output amplitudes can be compared tone
// by tone.
struct Mix {
  std::vector<double> left, right;
};

// Centre tones at 1000 Hz (vocal range) and 80 Hz (below the bass cut-off), a side tone at
// 2500 Hz in the left channel only and an anti-phase one at 3300 Hz.
Mix TestMix() {
  const auto centre = arltest::Sine(1000, 0.2, kFrames, kRate);
  const auto bass = arltest::Sine(80, 0.2, kFrames, kRate);
  const auto side = arltest::Sine(2500, 0.2, kFrames, kRate);
  const auto anti = arltest::Sine(3300, 0.15, kFrames, kRate);
  Mix m{std::vector<double>(kFrames), std::vector<double>(kFrames)};
  for (std::size_t i = 0; i < kFrames; ++i) {
    m.left[i] = centre[i] + bass[i] + side[i] + anti[i];
    // The right channel lacks the 2500 Hz tone and has the 3300 Hz tone negated. By the similarity
    // in VTCCR32.h that makes the side tone score 0 and the anti-phase tone score -1, while the
    // 1000 Hz and 80 Hz tones score 1.
    m.right[i] = centre[i] + bass[i] - anti[i];
  }
  return m;
}

// Gives the after-to-before amplitude ratio of one tone in dB, so a negative value means the tone
// was reduced. Only frames from 8820 (0.2 s at 44100 Hz) up to 8820 before the end are measured.
double ChangeDb(const std::vector<double>& before, const std::vector<double>& after, double hz) {
  const std::size_t from = 8820, to = kFrames - 8820;
  return arltest::Db(arltest::ToneAmplitude(after, hz, kRate, from, to) /
                     arltest::ToneAmplitude(before, hz, kRate, from, to));
}

class CenterChannelRemoval : public ::testing::Test {
 protected:
  arltest::LoadedEffect fx{arltest::PluginFolder(), "VTCCRUI.so"};
  std::vector<uint8_t> params = std::vector<uint8_t>(96, 0);
  ArlWaveFormatEx fmt = arltest::Pcm16(44100, 2);
  // Besides the mode and format written by WriteHostDefaults, word A = 0 keeps the bass below the
  // cut-off untouched and word B = -1 takes the depth from the settings. No settings marker is
  // written, so the engine runs on its defaults.
  void HostDefaults() {
    arltest::WriteHostDefaults(params.data(), 2, fmt);
    const int32_t a = 0, b = -1;
    std::memcpy(params.data() + 54, &a, 4);
    std::memcpy(params.data() + 58, &b, 4);
  }
};

TEST_F(CenterChannelRemoval, RemovesTheCentreKeepsTheSidesAndTheBass) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  EXPECT_EQ(fx.name(), "Center Channel Removal");
  EXPECT_EQ(fx.engineFile(), "VTCCR32.so");
  HostDefaults();
  const Mix mix = TestMix();
  const auto input = arltest::Interleave16({mix.left, mix.right});
  const auto r = arltest::RunEngine(fx, params.data(), fmt, input);
  ASSERT_EQ(r.code, 0);
  ASSERT_EQ(r.samples.size(), input.size());
  const auto left = arltest::Channel(r.samples, 2, 0), right = arltest::Channel(r.samples, 2, 1);
  for (const auto& [before, after, name] :
       {std::tuple{&mix.left, &left, "left"}, std::tuple{&mix.right, &right, "right"}}) {
    SCOPED_TRACE(name);
    const double centre = ChangeDb(*before, *after, 1000);
    // With the default complete removal, the 1000 Hz centre tone must fall by at least 25 dB in
    // each channel.
    EXPECT_LE(centre, -25.0);
    EXPECT_LT(std::fabs(ChangeDb(*before, *after, 80)), 0.5);     // below the bass cut-off
    EXPECT_LT(std::fabs(ChangeDb(*before, *after, 3300)), 1.0);   // anti-phase side
    RecordProperty(std::string("centre_db_") + name, std::to_string(centre));
  }
  // Checked in the left channel only, because the right input has no 2500 Hz tone to form a ratio
  // against.
  EXPECT_LT(std::fabs(ChangeDb(mix.left, left, 2500)), 1.0);  // one-channel side
}

TEST_F(CenterChannelRemoval, DialogSettingsReachTheEngine) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  arltest::QtApp();
  HostDefaults();
  QWidget host;
  arltest::DialogAnswer answer;
  answer.values = {{"vocalLow", 2000}, {"vocalHigh", 6000}, {"bassCut", 100}};
  arltest::AnswerNextDialog(answer);
  ASSERT_EQ(fx.showDialog(&host, &host, fx.engineFile().c_str(), fmt, params.data()), 0);
  EXPECT_EQ(answer.seenCaption, "Center Channel Removal");
  EXPECT_EQ(answer.seenGroup, "Vocal Range settings");
  // The dialog opens at 150, the default, since the block has no stored settings yet. The answer
  // then replaces it with the 2000..6000 Hz range.
  EXPECT_DOUBLE_EQ(answer.seenValues["vocalLow"], 150);
  // With the range moved above 2 kHz the 1 kHz centre tone stays.
  const Mix mix = TestMix();
  const auto r = arltest::RunEngine(fx, params.data(), fmt, arltest::Interleave16({mix.left, mix.right}));
  ASSERT_EQ(r.code, 0);
  EXPECT_LT(std::fabs(ChangeDb(mix.left, arltest::Channel(r.samples, 2, 0), 1000)), 0.5);
  // Cancel keeps the block as it was.
  const auto before = params;
  arltest::DialogAnswer cancel;
  cancel.accept = false;
  arltest::AnswerNextDialog(cancel);
  // The dialog now shows the stored 2000. Cancelling must return ARL_FX_CANCELLED and leave all 96
  // bytes as they were.
  EXPECT_EQ(fx.showDialog(&host, &host, fx.engineFile().c_str(), fmt, params.data()), ARL_FX_CANCELLED);
  EXPECT_DOUBLE_EQ(cancel.seenValues["vocalLow"], 2000);
  EXPECT_EQ(params, before);
}

TEST_F(CenterChannelRemoval, RefusesMonoAndStopsOnAbort) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  HostDefaults();
  const auto tone = arltest::Sine(440, 0.5, 2000, kRate);
  EXPECT_EQ(arltest::RunEngine(fx, params.data(), arltest::Pcm16(44100, 1), arltest::Interleave16({tone})).code,
            ARL_FX_STEREO_ONLY);
  const Mix mix = TestMix();
  const auto r = arltest::RunEngine(fx, params.data(), fmt, arltest::Interleave16({mix.left, mix.right}), 2);
  EXPECT_EQ(r.code, ARL_FX_CANCELLED);
  // With the extra argument 2, the run must end cancelled after exactly three apply calls. After
  // an abort, EngineRuns::Apply returns ARL_FX_CANCELLED with no output on every call.
  EXPECT_EQ(r.applyCalls, 3);
}

TEST_F(CenterChannelRemoval, AShortSelectionComesBackWhole) {
  ASSERT_TRUE(fx.ok()) << fx.error();
  HostDefaults();
  const auto tone = arltest::Sine(440, 0.5, 300, kRate);
  const auto r = arltest::RunEngine(fx, params.data(), fmt, arltest::Interleave16({tone, tone}));
  ASSERT_EQ(r.code, 0);
  // 300 stereo frames give 600 samples. A block shorter than maxBlock finishes the processor at
  // once, so the whole selection comes back.
  EXPECT_EQ(r.samples.size(), 600u);
}

}  // namespace
