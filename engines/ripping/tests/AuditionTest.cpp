// Auditions on a private sound server: the track is read digitally and played on the audio
// engine's device; pause holds the position, resume goes on, stop ends it and leaves no file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Audition.h"
#include "AudioEngine.h"
#include "EngineFixture.h"

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

int TempAuditionFiles() {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
    if (e.path().filename().string().rfind("ARLCD", 0) == 0) ++n;
  return n;
}

TEST_F(ImageFolderTest, AuditionPlaysPausesResumesAndStops) {
  arltest::ImagePlan plan;
  plan.tracks = {{false, 150, "", ""}, {true, 75 * 6, "", ""}};
  arltest::WriteCdImage(images(), "play", plan);
  const int d = DriveOf("play");
  ASSERT_GE(d, 0);
  const arltest::PrivateTempFolder temp;  // other programs audition meanwhile
  const int before = TempAuditionFiles();
  EXPECT_NE(ASPIPlayAudioTrack(d, 1), 0);  // a data track is not played
  ASSERT_EQ(ASPIPlayAudioTrack(d, 2), 0);
  ASSERT_TRUE(WaitFor([] { return arl::cd::AuditionPlaying(); }, 5000ms));
  ASSERT_TRUE(WaitFor([] { return arl::engine::AudioGetPosition(1) > 4410; }, 5000ms));

  ASSERT_EQ(ASPIPauseResumeAudioTrack(d, 0), 0);
  std::this_thread::sleep_for(200ms);
  const uint32_t held = arl::engine::AudioGetPosition(1);
  std::this_thread::sleep_for(400ms);
  EXPECT_LE(arl::engine::AudioGetPosition(1), held + 2205);  // held within 50 ms of the pause

  ASSERT_EQ(ASPIPauseResumeAudioTrack(d, 1), 0);
  EXPECT_TRUE(WaitFor([held] { return arl::engine::AudioGetPosition(1) > held + 8820; }, 3000ms));

  EXPECT_EQ(ASPIStopAudioPlayback(d), 0);
  EXPECT_FALSE(arl::cd::AuditionActive());
  EXPECT_EQ(TempAuditionFiles(), before);
  arl::engine::AudioEngineShutdown();
}

}  // namespace
