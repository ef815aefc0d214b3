// Analog rips and calibrations of disc-image tracks: the CD plays through the private sound
// server and is recorded from the CD line (the monitor of the sink it plays to).
#include <algorithm>
#include <cmath>
#include <complex>

#include "AnalogLevel.h"
#include "AnalogRipFixture.h"
#include "Prompt.h"
#include "CalibrationStore.h"

using namespace analogtest;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Phase of `hz` in each 0.1 s window of a channel, taken against the frame's index in the file:
// a continuous tone keeps one phase, a lost or repeated block moves it.
std::vector<double> WindowPhases(const audiotest::Pcm& pcm, int channel, double hz, uint32_t from, uint32_t to) {
  std::vector<double> phases;
  const uint32_t window = 4410;
  for (uint32_t w = from; w + window <= to; w += window) {
    std::complex<double> sum;
    for (uint32_t n = w; n < w + window; ++n) {
      sum += static_cast<double>(audiotest::SampleAt(pcm, n, channel)) *
             std::polar(1.0, -2 * kPi * hz * static_cast<double>(n) / 44100.0);
    }
    phases.push_back(std::arg(sum));
  }
  return phases;
}

// Whether frames [from, to) hold a stretch of silence on both channels: the sound server inserts
// one when the playback of the track runs dry on a starved machine. The tone never stays that
// close to zero for 32 frames.
bool HasSilence(const audiotest::Pcm& pcm, uint32_t from, uint32_t to) {
  int run = 0;
  for (uint32_t n = from; n < to; ++n) {
    const bool quiet = std::abs(audiotest::SampleAt(pcm, n, 0)) <= 300 && std::abs(audiotest::SampleAt(pcm, n, 1)) <= 300;
    run = quiet ? run + 1 : 0;
    if (run >= 32) return true;
  }
  return false;
}

double PhaseStep(double a, double b) { return std::abs(std::remainder(b - a, 2 * kPi)); }

double Db(double measured, double expected) { return 20 * std::log10(measured / expected); }

// The server's gain for a slider level: the mixer value is linear in the server's volume scale,
// whose gain is its cube.
double Gain(int level) { return std::pow(static_cast<double>(MixerValueFromLevel(level)) / 65535.0, 3); }

}  // namespace

TEST_F(AnalogRipTestBase, ToneIsRecordedAtTheSliderLevelForTheTrackLengthWithoutGaps) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 3 * 75, "", ""}};
  OpenDisc(plan);
  const TrackToRip track = Track(0, 3);
  session_->Begin(track);
  EXPECT_FALSE(session_->Shown());  // the first track waits for "&Start Ripping"
  EXPECT_EQ(host_.notFound, 1);      // an uncalibrated disc offers a calibration
  const int level = 220;
  session_->SliderMovedByHand(PositionFromLevel(level));
  EXPECT_EQ(source_.Level(), level);
  session_->StartRipping();
  EXPECT_EQ(session_->Result(), kRipRecording);
  const TickLog log = Drive();
  EXPECT_EQ(session_->Result(), kRipKept);
  EXPECT_TRUE(session_->Continue());
  EXPECT_EQ(host_.closes, 1);
  EXPECT_FALSE(log.clippingLight);
  EXPECT_EQ(session_->Closing(), kRipKept);

  audiotest::Pcm pcm;
  ASSERT_TRUE(audiotest::ReadWave(track.path, pcm));
  EXPECT_EQ(pcm.rate, 44100u);
  EXPECT_EQ(pcm.bits, 16);
  EXPECT_EQ(pcm.channels, 2);
  const double seconds = pcm.frames() / 44100.0;
  EXPECT_GE(seconds, 3.0 + 1.0);
  EXPECT_LE(seconds, 3.0 + 2.0);

  const uint32_t first = audiotest::FirstSound(pcm);
  ASSERT_LT(first + 3 * 44100, pcm.frames());
  const double expected = 9000.0 / 32768.0 * Gain(level);
  // The median of twenty 0.1 s windows: a stretch of silence the server may insert on a starved
  // machine does not move it.
  const auto median = [&](int channel, double hz) {
    std::vector<double> amplitudes;
    for (uint32_t w = 0; w < 20; ++w) amplitudes.push_back(audiotest::ToneAmplitude(pcm, channel, hz, first + 4410 + w * 4410, 4410));
    std::nth_element(amplitudes.begin(), amplitudes.begin() + 10, amplitudes.end());
    return amplitudes[10];
  };
  const double left = median(0, 220);
  const double right = median(1, 330);
  EXPECT_LT(std::abs(Db(left, expected)), 1.0) << left << " vs " << expected;
  EXPECT_LT(std::abs(Db(right, expected)), 1.0) << right << " vs " << expected;

  // Every block the server delivered reached the file: the tone's phase stays put from window to
  // window. A jump is allowed only where the server itself inserted silence (the playback ran
  // dry on a starved machine); a block lost by the recorder leaves no such silence.
  int underruns = 0;
  for (const auto& [channel, hz] : {std::pair{0, 220.0}, std::pair{1, 330.0}}) {
    const uint32_t from = first + 2205;
    const std::vector<double> phases = WindowPhases(pcm, channel, hz, from, first + 3 * 44100 - 2205);
    ASSERT_GE(phases.size(), 25u);
    for (std::size_t i = 1; i < phases.size(); ++i) {
      if (PhaseStep(phases[i - 1], phases[i]) < 0.2) continue;
      const auto windowStart = static_cast<uint32_t>(from + (i - 1) * 4410);
      if (HasSilence(pcm, windowStart, windowStart + 2 * 4410)) {
        ++underruns;
        continue;
      }
      ADD_FAILURE() << "the tone jumps without a gap of silence at window " << i << " of channel " << channel;
    }
  }
  if (underruns > 0) RecordProperty("playback_underruns", underruns);
}

TEST_F(AnalogRipTestBase, ClippingIsReviewedAndCalibrationFindsAStoredLevelPerDisc) {
  arltest::ImagePlan plan;
  plan.peak = 40000.0;  // louder than full scale: the image holds it clipped at full scale
  plan.tracks = {{true, 3 * 75, "", ""}};
  OpenDisc(plan);
  session_->Begin(Track(0, 3));
  session_->Shown();
  session_->SliderMovedByHand(PositionFromLevel(255));
  host_.review = Review::Discard;
  session_->StartRipping();
  TickLog log = Drive();
  EXPECT_TRUE(log.clippingLight);
  EXPECT_TRUE(session_->ClippingDetected());
  EXPECT_EQ(host_.clippingReviews, 1);
  EXPECT_EQ(session_->Result(), kRipLeft);  // discarded: the dialog stays for another try
  EXPECT_FALSE(session_->Continue());
  EXPECT_EQ(host_.closes, 0);
  EXPECT_FALSE(session_->View().clippingLight);
  EXPECT_TRUE(session_->View().calibrateEnabled);

  TickLog calibration;
  host_.calibrateForm = [&] {
    session_->CalibrateFormShown();
    calibration = Drive();
    session_->AcceptCalibration();
    session_->CalibrateFormClosing();
  };
  session_->Calibrate();
  ASSERT_GE(calibration.left.size(), 6u);
  EXPECT_GT(std::max(calibration.left.front(), calibration.right.front()), 95);  // 99 percent clips
  // Lowered until no tick clips: the second half of the track stays below the light.
  for (std::size_t i = calibration.left.size() / 2; i < calibration.left.size(); ++i) {
    EXPECT_FALSE(Clipping(calibration.left[i], calibration.right[i])) << "tick " << i;
  }
  const int accepted = session_->View().sliderPosition;
  EXPECT_GT(accepted, PositionFromLevel(LevelFromMixerValue(64880)));
  EXPECT_TRUE(session_->CalibrationKnown());
  EXPECT_TRUE(session_->View().useCalibrationChecked);
  EXPECT_EQ(arl::SettingsStore(arl::kGroupCdInfo).ReadString("CD ID1", ""), Toc());
  EXPECT_EQ(arl::SettingsStore(arl::kGroupCalibration).ReadInt("CD ID1", -1), accepted);

  // A rip at the accepted level does not clip.
  session_->StartRipping();
  log = Drive();
  EXPECT_FALSE(log.clippingLight);
  EXPECT_EQ(session_->Result(), kRipKept);
  session_->Closing();

  // The next run: the first track of the disc gets the stored level, checked, and no prompt.
  source_.SetLevel(255);
  host_ = ScriptedHost();
  NewSession();
  session_->Begin(Track(0, 3));
  session_->Shown();
  EXPECT_TRUE(session_->CalibrationKnown());
  EXPECT_EQ(session_->View().sliderPosition, accepted);
  EXPECT_EQ(PositionFromLevel(source_.Level()), accepted);
  EXPECT_TRUE(session_->View().useCalibrationChecked);
  EXPECT_EQ(host_.notFound, 0);

  // Another disc is not calibrated and gets its own number.
  NewSession();
  session_->SetToc("150 999");
  session_->Begin(Track(0, 3));
  session_->Shown();
  EXPECT_FALSE(session_->CalibrationKnown());
  EXPECT_EQ(host_.notFound, 1);
  session_->UseCalibrationClicked(true);  // refused: calibrate this disc first
  EXPECT_EQ(host_.needToCalibrate, 1);
  EXPECT_FALSE(session_->View().useCalibrationChecked);
  ASSERT_EQ(StoreCalibration("150 999", accepted + 3), 0);
  EXPECT_EQ(arl::SettingsStore(arl::kGroupCdInfo).ReadString("CD ID2", ""), "150 999");
  EXPECT_EQ(LoadCalibration(Toc()), accepted);
}

TEST_F(AnalogRipTestBase, PausingDoesNotShortenTheRecording) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 3 * 75, "", ""}};
  OpenDisc(plan);
  const TrackToRip track = Track(0, 3);
  session_->Begin(track);
  session_->Shown();
  session_->StartRipping();
  bool paused = false, resumed = false;
  Drive([&](int64_t ms) {
    if (!paused && ms >= 1500) {
      session_->StopOrContinue();
      paused = true;
      EXPECT_EQ(session_->View().stopCaption, "&Continue");
      EXPECT_TRUE(session_->View().auditionEnabled);
      session_->Audition();  // what is recorded so far plays while paused
      EXPECT_EQ(session_->View().auditionCaption, "&Audition Stop");
    } else if (paused && !resumed && ms >= 2500 && session_->View().auditionCaption == "&Audition Stop") {
      session_->Audition();
      EXPECT_EQ(session_->View().auditionCaption, "&Audition");
    } else if (paused && !resumed && ms >= 3500) {
      session_->StopOrContinue();
      resumed = true;
      EXPECT_EQ(session_->View().stopCaption, "S&top");
    }
  });
  ASSERT_TRUE(resumed);
  EXPECT_GE(session_->PausedTotalMs(), 1500);
  EXPECT_EQ(session_->Result(), kRipKept);
  audiotest::Pcm pcm;
  ASSERT_TRUE(audiotest::ReadWave(track.path, pcm));
  const double seconds = pcm.frames() / 44100.0;
  EXPECT_GE(seconds, 3.0 + 1.0);
  EXPECT_LE(seconds, 3.0 + 2.5);
  // The whole track is there: its tone runs to the third second after it began.
  const uint32_t first = audiotest::FirstSound(pcm);
  EXPECT_GT(audiotest::ToneAmplitude(pcm, 0, 220, first + 2 * 44100 + 22050, 11025), 0.1);
}

TEST_F(AnalogRipTestBase, ExitWhileRecordingGivesCancelledAndLaterTracksStartAtOnce) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 3 * 75, "", ""}, {true, 2 * 75, "", ""}};
  OpenDisc(plan);
  session_->Begin(Track(1, 2, false));
  EXPECT_TRUE(session_->Shown());  // a later track of the run: started without waiting
  EXPECT_EQ(host_.notFound, 0);     // only the first track offers a calibration
  session_->StartRipping();
  EXPECT_TRUE(session_->Recording());
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  session_->Tick();
  session_->Exit();
  EXPECT_EQ(host_.closes, 1);
  EXPECT_FALSE(session_->Recording());
  EXPECT_EQ(session_->Closing(), kRipCancelled);
}

TEST_F(AnalogRipTestBase, ClippedTrackOfTheBurnListGoesToTheEditorWithEditRippedInfo) {
  arltest::ImagePlan plan;
  plan.peak = 40000.0;
  plan.tracks = {{true, 2 * 75, "", ""}};
  OpenDisc(plan);
  TrackToRip track = Track(0, 2);
  track.kind = RipKind::ToBurnList;
  session_->Begin(track);
  session_->Shown();
  session_->SliderMovedByHand(PositionFromLevel(255));
  host_.review = Review::EditRippedInfo;
  session_->StartRipping();
  Drive();
  EXPECT_EQ(host_.auditionReviews, 1);
  EXPECT_EQ(host_.clippingReviews, 0);
  EXPECT_EQ(host_.edited.first, track.path);
  EXPECT_EQ(host_.edited.second, "rip0.wav");  // the file name without its folder
  EXPECT_EQ(host_.closes, 1);
  EXPECT_FALSE(session_->Continue());
  EXPECT_EQ(session_->Closing(), kRipLeft);
  EXPECT_TRUE(std::filesystem::exists(track.path));
}

TEST_F(AnalogRipTestBase, RefusedRecordingStartShowsItsMessageAndLeavesTheDialogReady) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 2 * 75, "", ""}};
  OpenDisc(plan);
  arl::ScriptedPrompts prompts;
  TrackToRip track = Track(0, 2);
  track.path = dir_.file("missing/folder/rip.wav");
  session_->Begin(track);
  session_->Shown();
  session_->StartRipping();
  EXPECT_EQ(prompts.numbers(), std::vector<int>{116});
  EXPECT_EQ(session_->Result(), kRipLeft);
  EXPECT_FALSE(session_->Recording());
  EXPECT_FALSE(session_->View().timerRunning);
  EXPECT_TRUE(session_->View().startEnabled);
  EXPECT_TRUE(session_->View().calibrateEnabled);
  EXPECT_FALSE(session_->View().stopEnabled);
  EXPECT_EQ(session_->Closing(), kRipLeft);
}
