// A private sound server, a disc image in the image folder, the ripping engine and a scripted
// host for the analog-ripping session: shared by the session tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AnalogRipSession.h"
#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "CdDrives.h"
#include "CdImage.h"
#include "DriveCdPlayback.h"
#include "Mixer.h"
#include "Ripping.h"
#include "SettingsStore.h"
#include "TestSupport.h"

namespace analogtest {

using namespace arl::analog;

// Answers every review with `review` and counts each host call; ShowCalibrateForm runs
// calibrateForm at once, inside the session's call, as a modal dialog would.
struct ScriptedHost : AnalogRipHost {
  Review review = Review::Keep;
  int clippingReviews = 0, auditionReviews = 0, closes = 0, notFound = 0, needToCalibrate = 0;
  std::function<void()> calibrateForm;  // runs the calibration dialog
  Review ReviewClipping() override {
    ++clippingReviews;
    return review;
  }
  Review ReviewAudition(const std::string&) override {
    ++auditionReviews;
    return review;
  }
  // Keeps the last path and name the session asked to edit, for the test to check.
  void EditRippedFile(const std::string& path, const std::string& name) override { edited = {path, name}; }
  std::pair<std::string, std::string> edited;
  void ShowCalibrationNotFound() override { ++notFound; }
  void ShowNeedToCalibrate() override { ++needToCalibrate; }
  void ShowCalibrateForm() override {
    if (calibrateForm) calibrateForm();
  }
  // A scripted calibration ends itself by calling CalibrateFormClosing, so there is nothing to
  // close here.
  void CloseCalibrateForm() override {}
  void CloseDialog() override { ++closes; }
};

// What the ticks of one run showed.
struct TickLog {
  // One entry per tick, in tick order.
  std::vector<int> left, right;
  // True if any tick of the run lit the clipping light.
  bool clippingLight = false;
};

class AnalogRipTestBase : public ::testing::Test {
 protected:
  // Tests skip without the private server; settings go to a temporary file, and the image folder
  // is configured before OpenDisc starts the engine.
  void SetUp() override {
    if (!audiotest::HaveServer()) GTEST_SKIP() << "no private sound server (run through scripts/with-pulse.sh)";
    arl::SetSettingsFile(dir_.file("settings.ini"));
    std::filesystem::create_directories(images());
    arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kImageFolderSetting, images());
  }
  void TearDown() override {
    // The session is released before the engine, mixer and audio engine it ran on are shut down.
    session_.reset();
    CleanupRippingEngine();
    arl::rerezari::ReleaseMixer();
    arl::engine::AudioEngineShutdown();
    arl::SetSettingsFile("");
  }

  std::string images() const { return dir_.file("images"); }

  // Writes the image, starts the engine and the session on its drive.
  void OpenDisc(const arltest::ImagePlan& plan, const std::string& name = "disc") {
    image_ = arltest::WriteCdImage(images(), name, plan);
    ASSERT_EQ(InitializeRippingEngine(nullptr), 0);
    // The disc image's drive is taken to be the last one counted.
    drive_ = ASPIGetNumCDDrives() - 1;
    ASSERT_GE(drive_, 0);
    NewSession();
  }
  void NewSession() {
    // The old session goes first, then the record source is set up again and must return code 0
    // before a new session is built on it.
    session_.reset();
    source_ = RecordSource();
    ASSERT_EQ(source_.SetUp().code, 0);
    session_ = std::make_unique<AnalogRipSession>(source_, cd_);
    session_->SetHost(&host_);
    session_->SetToc(Toc());
  }
  std::string Toc() const {
    std::string toc;
    // Each track start and the lead-out are shifted by 150 frames; a track at 0 with lead-out 225
    // gives "150 375".
    for (int start : image_.starts) toc += std::to_string(start + 150) + " ";
    return toc + std::to_string(image_.leadOut + 150);
  }
  TrackToRip Track(int position, int seconds, bool first = true) const {
    TrackToRip t;
    t.drive = drive_;
    t.position = position;
    t.first = first;
    t.caption = "Track" + std::to_string(position + 1);
    t.seconds = seconds;
    t.path = dir_.file("rip" + std::to_string(position) + ".wav");
    return t;
  }
  // Ticks every 500 ms while the session's timer runs; `at` runs before each tick with the
  // milliseconds since the start.
  TickLog Drive(const std::function<void(int64_t)>& at = {}) {
    TickLog log;
    const auto start = std::chrono::steady_clock::now();
    // The loop also keeps going while recording continues with the timer stopped, so `at` can
    // still act, for instance to resume after a pause; ticks happen only while the timer runs.
    while (session_->View().timerRunning || session_->Recording()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      if (at) at(ms);
      if (!session_->View().timerRunning) continue;
      session_->Tick();
      log.left.push_back(session_->View().ledLeft);
      log.right.push_back(session_->View().ledRight);
      log.clippingLight = log.clippingLight || session_->View().clippingLight;
      if (ms > 30000) break;  // never hang a test
    }
    return log;
  }

  arltest::TempDir dir_;
  arltest::CdImage image_;
  int drive_ = -1;
  RecordSource source_;
  DriveCdPlayback cd_{true};
  ScriptedHost host_;
  std::unique_ptr<AnalogRipSession> session_;
};

}  // namespace analogtest
