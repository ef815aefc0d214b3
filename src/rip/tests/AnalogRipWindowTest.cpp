// Analog ripping from the Rip window on a private sound server: the method and record-source
// set-up, the progress dialog driven by its buttons, the clipping review, Exit, and what the
// window puts back when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "AnalogReviewForms.h"
#include "AnalogRippingProgressFrm.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "CalibrationForms.h"
#include "CdDrives.h"
#include "CdImage.h"
#include "Mixer.h"
#include "Prompt.h"
#include "QtMessagePoster.h"
#include "QtTestApp.h"
#include "RipPanel.h"
#include "SettingsStore.h"
#include "TestSupport.h"

namespace {

// Registers the Qt application environment with gtest for the whole binary; the constant only
// exists so the registration runs during static initialisation, before any test.
[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);

using audiotest::Pactl;
// True when the named source of the private server is muted.
bool Muted(const std::string& source) { return audiotest::SourceMuted(source); }

// Answers the analog dialogs as they come up.
struct DialogDriver {
  // When set, Exit is clicked on the progress dialog once a track has been recording for more than
  // 1200 ms.
  bool exitWhileRecording = false;
  bool calibrate = false;  // "Calibrate &Now", accepted once the track has played
  // Set when Accept was clicked in the calibration dialog; while calibrate is set and this is
  // still false, the progress dialog is left alone.
  bool accepted = false;
  // Counts of each dialog handled, which the tests compare after the rip returns.
  int starts = 0, reviews = 0, notFound = 0, exits = 0;
  // Polls every 20 ms; the rip runs modal dialogs, so the timer fires inside their event loops and
  // Step finds them as the active modal widget.
  QTimer timer;
  // Started when a track begins recording; until then it is invalid, which is why the Exit branch
  // checks isValid.
  QElapsedTimer recording;
  DialogDriver() {
    QObject::connect(&timer, &QTimer::timeout, [this] { Step(); });
    timer.start(20);
  }
  // Acts on whichever analog dialog is modal right now, at most one action per tick; any other
  // widget is ignored.
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    // The calibration offer: counted, then answered with Calibrate Now or Don't Calibrate
    // according to calibrate.
    if (auto* box = qobject_cast<TCalibrationNotFoundFrm*>(modal)) {
      ++notFound;
      (calibrate ? box->CalibrateNowButton : box->DontCalibrateButton)->click();
    } else if (auto* calibration = qobject_cast<TCalibrateFrm*>(modal)) {
      // Accepts only once Restart is enabled and the label reads "Calibration Stop", so the
      // calibration track has run to its end first.
      if (calibration->RestartButton->isEnabled() && calibration->CalibratingLabel->text() == "Calibration Stop") {
        accepted = true;
        calibration->AcceptButton->click();
      }
    } else if (auto* review = qobject_cast<TclippingDetectedForm*>(modal)) {
      ++reviews;
      review->EditButton->click();
    } else if (auto* dialog = qobject_cast<TAnalogRippingProgressFrm*>(modal)) {
      // The progress dialog must not be started before the calibration is accepted.
      if (calibrate && !accepted) return;
      // The "started" property marks a dialog as handled. A dialog whose RippingTimer already runs
      // started by itself: it is only timed and is not counted in starts.
      if (!dialog->property("started").toBool() && dialog->RippingTimer.isActive()) {
        dialog->setProperty("started", true);  // a later track that started by itself
        recording.start();
      } else if (!dialog->property("started").toBool() && dialog->StartButton->isEnabled() &&
                 !dialog->RippingTimer.isActive()) {
        dialog->setProperty("started", true);
        ++starts;
        dialog->StartButton->click();
        recording.start();
      } else if (exitWhileRecording && dialog->RippingTimer.isActive() && recording.isValid() && recording.elapsed() > 1200) {
        ++exits;
        dialog->ExitButton->click();
      }
    }
  }
};

// Each test gets its own settings file, image folder and work folder in a temporary directory, and
// a null source "mic" as the default recording source.
class AnalogRipWindowTest : public ::testing::Test {
 protected:
  // arl_null.monitor starts muted so the tests can see it unmuted for the rip and muted again
  // after the window closes.
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arl::InstallQtMessagePoster();
    arl::SetSettingsFile(dir_.file("settings.ini"));
    std::filesystem::create_directories(images());
    std::filesystem::create_directories(work());
    arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images());
    ASSERT_GE(audiotest::LoadModule("module-null-source", {"source_name=mic", "description=Microphone"}), 0);
    Pactl({"set-default-source", "mic"});
    Pactl({"set-source-mute", "arl_null.monitor", "1"});
  }
  // The panel is destroyed first, then the mixer is released and the audio engine shut down, and
  // the settings file is cleared last.
  void TearDown() override {
    panel_.reset();
    arl::rerezari::ReleaseMixer();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }
  std::string images() const { return dir_.file("images"); }
  std::string work() const { return dir_.file("work"); }

  // Writes the disc image, opens the panel with the work folder and a hand-over that records the
  // files in handed_, waits up to 3000 ms for the track list, then picks analog ripping and checks
  // every track.
  void Open(const arltest::ImagePlan& plan) {
    arltest::WriteCdImage(images(), "disc", plan);
    panel_ = std::make_unique<TCDRipPanel>();
    panel_->SetWorkFolderSource([this] { return work(); });
    panel_->SetHandOver([this](const auto& files) { handed_ = files; });
    panel_->WindowShown();
    // The assertion fails if the track list is still empty after 3 s.
    ASSERT_TRUE(arltest::WaitUntil([this] { return panel_->TrackListView->topLevelItemCount() > 0; }, 3000));
    panel_->AnalogRadio->setChecked(true);
    for (int i = 0; i < panel_->TrackListView->topLevelItemCount(); ++i)
      panel_->TrackListView->topLevelItem(i)->setCheckState(0, Qt::Checked);
  }

  arltest::TempDir dir_;
  // Its numbers() are expected to stay empty in these tests.
  arl::ScriptedPrompts prompts_;
  std::unique_ptr<TCDRipPanel> panel_;
  // Each entry's first element is the path of a wave file handed over by the rip.
  std::vector<std::pair<std::string, std::string>> handed_;
};

TEST_F(AnalogRipWindowTest, TwoTracksAreRecordedFromTheCdLineAndTheSourceIsPutBackAtClose) {
  arltest::ImagePlan plan;
  // 2 * 75 frames at 75 frames a second makes each track 2 s long.
  plan.tracks = {{true, 2 * 75, "", ""}, {true, 2 * 75, "", ""}};
  Open(plan);
  EXPECT_FALSE(panel_->RecSourceComboBox->isHidden());
  EXPECT_FALSE(panel_->RecordingSourceLabel->isHidden());
  EXPECT_EQ(panel_->RecSourceComboBox->currentText().toStdString(), "Monitor of arl_null");
  EXPECT_FALSE(Muted("arl_null.monitor"));  // unmuted for the rip
  DialogDriver driver;
  // Returns only after the whole run, while the driver answers each dialog.
  panel_->RipToEditButtonClick();
  EXPECT_EQ(driver.notFound, 1);  // the first track offers a calibration
  EXPECT_EQ(driver.starts, 1);    // the second track started by itself
  EXPECT_EQ(driver.reviews, 0);
  EXPECT_TRUE(prompts_.numbers().empty());
  ASSERT_EQ(handed_.size(), 2u);
  for (std::size_t i = 0; i < handed_.size(); ++i) {
    audiotest::Pcm pcm;
    ASSERT_TRUE(audiotest::ReadWave(handed_[i].first, pcm)) << i;
    EXPECT_GE(pcm.frames(), 3u * 44100) << i;  // 2 s and one to two more
    const double hz = 220.0 * static_cast<double>(i + 1);  // each track has its own tone
    // Measured starting 4410 frames, a tenth of a second at 44100 frames a second, after the first
    // sound, over one second of samples.
    EXPECT_GT(audiotest::ToneAmplitude(pcm, 0, hz, audiotest::FirstSound(pcm) + 4410, 44100), 0.2) << i;
  }
  // Closing must unmute nothing, mute the CD line again and restore "mic" as the default source.
  panel_->WindowClosing();
  EXPECT_TRUE(Muted("arl_null.monitor"));
  EXPECT_NE(Pactl({"info"}).find("Default Source: mic"), std::string::npos);
  arl::SettingsStore config(arl::kGroupConfiguration);
  // The analog choice made in Open is stored as "1".
  EXPECT_EQ(config.ReadString("CD Ripping Method", ""), "1");
  EXPECT_EQ(config.ReadString("Volume Saved", ""), "252");  // "&Don't Calibrate" set 99 percent
  EXPECT_NE(Pactl({"get-source-volume", "arl_null.monitor"}).find("100%"), std::string::npos);  // level put back
}

// A peak of 40000 makes the track clip, so exactly one review is expected.
TEST_F(AnalogRipWindowTest, ClippedTrackIsReviewedAndEditKeepsIt) {
  arltest::ImagePlan plan;
  plan.peak = 40000.0;
  plan.tracks = {{true, 2 * 75, "", ""}};
  Open(plan);
  DialogDriver driver;
  panel_->RipToEditButtonClick();
  EXPECT_EQ(driver.reviews, 1);
  ASSERT_EQ(handed_.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(handed_[0].first));
}

TEST_F(AnalogRipWindowTest, CalibrationFromTheOfferIsStoredForTheDiscAndTheRipDoesNotClip) {
  arltest::ImagePlan plan;
  plan.peak = 40000.0;
  plan.tracks = {{true, 2 * 75, "", ""}};
  Open(plan);
  DialogDriver driver;
  driver.calibrate = true;
  panel_->RipToEditButtonClick();
  EXPECT_TRUE(driver.accepted);
  EXPECT_EQ(driver.starts, 1);
  EXPECT_EQ(driver.reviews, 0);  // the calibrated level does not clip
  ASSERT_EQ(handed_.size(), 1u);
  // The disc's TOC string is stored under "CD ID1", and the calibration position is stored under
  // the same key in its own group.
  EXPECT_EQ(arl::SettingsStore(arl::kGroupCdInfo).ReadString("CD ID1", ""), panel_->TocString());
  const int64_t position = arl::SettingsStore(arl::kGroupCalibration).ReadInt("CD ID1", -1);
  EXPECT_GT(position, 3);  // lowered from 99 percent (position 3)
}

// The first track lasts 3 s, so Exit at 1.2 s comes mid-recording; the second track never starts,
// nothing is handed over, and the work folder is left empty.
TEST_F(AnalogRipWindowTest, ExitWhileRecordingDeletesThePartialFileAndEndsTheRun) {
  arltest::ImagePlan plan;
  plan.tracks = {{true, 3 * 75, "", ""}, {true, 2 * 75, "", ""}};
  Open(plan);
  DialogDriver driver;
  driver.exitWhileRecording = true;
  panel_->RipToEditButtonClick();
  EXPECT_EQ(driver.exits, 1);
  EXPECT_EQ(driver.starts, 1);
  EXPECT_TRUE(handed_.empty());
  EXPECT_TRUE(prompts_.numbers().empty());
  EXPECT_TRUE(std::filesystem::is_empty(work()));
}

}  // namespace
