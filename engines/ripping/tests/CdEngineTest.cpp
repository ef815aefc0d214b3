/*
 * Checks the CdEngine calls against a generated image. Tracks here are 0-based, and
 * SaveTrackToFile returns only once the WAV file is complete, so the data is compared right after
 * the call, without polling.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CdEngine.h"
#include "EngineFixture.h"

namespace {

TEST_F(ImageFolderTest, CdEngineReadsPositionsAndBlocksUntilTheFileIsComplete) {
  arltest::ImagePlan plan;
  plan.tracks = {{false, 150, "", ""}, {true, 90, "", ""}, {true, 60, "", ""}};
  const auto image = arltest::WriteCdImage(images(), "ecd", plan);
  ASSERT_EQ(InitializeECDEngine(nullptr), 0);
  const int d = DriveOf("ecd");
  ASSERT_GE(d, 0);
  ASSERT_GE(GetNumCDDrives(), d + 1);
  ASSERT_EQ(GetNumTracks(d), 3);
  uint8_t audio = 0;
  int32_t length = 0;
  ASSERT_EQ(GetTrackDetails(d, 0, &audio, &length), 0);
  EXPECT_EQ(audio, 0);
  ASSERT_EQ(GetTrackDetails(d, 2, &audio, &length), 0);
  EXPECT_NE(audio, 0);
  EXPECT_EQ(length, 60);

  const std::string out = dir_.file("p2.wav");
  EXPECT_EQ(SaveTrackToFile(d, 2, out.c_str()), 0);
  EXPECT_TRUE(arltest::WaveData(out) == image.pcm[2]);
  // Track 0 is the data track. It is refused with 7 and leaves no file.
  EXPECT_EQ(SaveTrackToFile(d, 0, dir_.file("data.wav").c_str()), 7);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("data.wav")));
  EXPECT_EQ(LockTheTray(d), 0);
  EXPECT_EQ(UnLockTheTray(d), 0);
  EXPECT_EQ(CleanupECDEngine(), 0);
}

}  // namespace
