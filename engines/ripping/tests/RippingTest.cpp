/*
 * Exercises the ripping engine's C calls against generated CUE/BIN images in a private image
 * folder. It covers images listed as drives with their table of contents, sample-exact extraction
 * with and without verified image reads, cancellation, a truncated BIN, CD-Text, tray locking and
 * the device-change messages posted for the folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "EngineFixture.h"
#include "CdExtract.h"
#include "EngineMessages.h"

namespace {

using arltest::ImagePlan;
using arltest::ImageTrack;

// The disc has a 300-frame data track followed by three audio tracks of 80, 151 and 75 frames. The
// disc title and performer become CD-Text entry 0.
ImagePlan MixedDisc() {
  ImagePlan plan;
  plan.title = "Tone Album";
  plan.performer = "Tone Band";
  plan.tracks = {{false, 300, "", ""}, {true, 80, "First Tone", "Tone Band"},
                 {true, 151, "Second Tone", "Guest"}, {true, 75, "Third", "Tone Band"}};
  return plan;
}

TEST_F(ImageFolderTest, ImagesAreListedAsDrivesWithTheirTableOfContents) {
  const auto image = arltest::WriteCdImage(images(), "mixed", MixedDisc());
  const int d = DriveOf("mixed");
  ASSERT_GE(d, 0);
  char letter = 0;
  char text[255] = {};
  EXPECT_EQ(ASPIGetDriveDetails(d, &letter, text), 0);
  // The description names the sheet file, and DriveOf relies on that.
  EXPECT_STREQ(text, "Disc image: mixed.cue");
  EXPECT_NE(letter, 0);

  // The count includes the data track.
  ASSERT_EQ(ASPIGetNumTracks(d), 4);
  for (int t = 1; t <= 4; ++t) {
    uint8_t audio = 9;
    int32_t length = 0, start = -1;
    ASSERT_EQ(ASPIGetTrackDetails(d, t, &audio, &length, &start), 0) << t;
    // Only track 1, the data track, is reported as non-audio.
    EXPECT_EQ(audio != 0, t != 1) << t;
    EXPECT_EQ(start, image.starts[static_cast<std::size_t>(t - 1)]) << t;
    EXPECT_EQ(length, MixedDisc().tracks[static_cast<std::size_t>(t - 1)].frames) << t;
  }
  // Track 5 is past the last track, so it is rejected even when no output pointers are given.
  EXPECT_NE(ASPIGetTrackDetails(d, 5, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(DriveOf("absent"), -1);
}

TEST_F(ImageFolderTest, EveryAudioTrackRipsSampleExactIntoCdWav) {
  const auto image = arltest::WriteCdImage(images(), "mixed", MixedDisc());
  const int d = DriveOf("mixed");
  ASSERT_GE(d, 0);
  ASSERT_EQ(ASPIGetNumTracks(d), 4);
  for (const char* verify : {"0", "1"}) {  // straight image reads, then through paranoia's verification
    SCOPED_TRACE(verify);
    // Both passes must produce the same PCM as the generated image.
    arl::SettingsStore(arl::kGroupConfiguration).WriteString(arl::cd::kVerifyImagesSetting, verify);
    for (int t = 2; t <= 4; ++t) {
      const std::string out = dir_.file("track" + std::to_string(t) + ".wav");
      ASSERT_EQ(ASPISaveTrackToFile(d, t, out.c_str()), 0);
      EXPECT_EQ(WaitForRip(), 11) << t;
      // Progress reads 100 once an extraction has finished.
      EXPECT_EQ(ASPIGetRippingProgress(), 100);
      const auto bytes = arltest::ReadBytes(out);
      ASSERT_GE(bytes.size(), 44u);
      EXPECT_EQ(arltest::GetU16(bytes, 20), 1);       // PCM
      EXPECT_EQ(arltest::GetU16(bytes, 22), 2);       // stereo
      EXPECT_EQ(arltest::GetU32(bytes, 24), 44100u);  // rate
      EXPECT_EQ(arltest::GetU16(bytes, 34), 16);      // bits
      EXPECT_TRUE(arltest::WaveData(out) == image.pcm[static_cast<std::size_t>(t - 1)]) << "track " << t;
    }
  }
  // The data track is not audio: refused at once or reported as an error, never a file.
  const std::string data = dir_.file("data.wav");
  // Both outcomes are accepted. A nonzero return means the track was refused at once, and then no
  // wait is done.
  if (ASPISaveTrackToFile(d, 1, data.c_str()) == 0) {
    EXPECT_EQ(WaitForRip(), 7);
  }
  EXPECT_FALSE(std::filesystem::exists(data));
}

TEST_F(ImageFolderTest, StopLeavesCancelledAndNoFile) {
  ImagePlan plan;
  // The single track runs 120 seconds, so the stop request arrives while extraction is still in
  // progress.
  plan.tracks = {{true, 75 * 120, "", ""}};
  arltest::WriteCdImage(images(), "long", plan);
  const int d = DriveOf("long");
  ASSERT_GE(d, 0);
  ASSERT_EQ(ASPIGetNumTracks(d), 1);
  const std::string out = dir_.file("long.wav");
  ASSERT_EQ(ASPISaveTrackToFile(d, 1, out.c_str()), 0);
  EXPECT_EQ(ASPISaveTrackToFile(d, 1, dir_.file("second.wav").c_str()), 1);  // one at a time
  ASPIStopRipping();
  // ASPIStopRipping joins the worker, so the final status is available right away.
  EXPECT_EQ(ASPIGetCDRippingStatus(), 5);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ImageFolderTest, ShortBinMakesTheMissingRegionUnreadable) {
  ImagePlan plan;
  plan.tracks = {{true, 75, "", ""}, {true, 150, "", ""}, {true, 75, "", ""}};
  const auto image = arltest::WriteCdImage(images(), "cut", plan);
  // The BIN keeps 175 sectors of 2352 bytes. Track 1 keeps all 75 of its frames, track 2 keeps
  // only 100 of its 150, and track 3 is gone.
  std::filesystem::resize_file(image.bin, static_cast<uintmax_t>(75 + 100) * 2352);
  const int d = DriveOf("cut");
  ASSERT_GE(d, 0);
  ASSERT_GE(ASPIGetNumTracks(d), 2);
  const std::string first = dir_.file("1.wav"), second = dir_.file("2.wav");
  ASSERT_EQ(ASPISaveTrackToFile(d, 1, first.c_str()), 0);
  // The intact first track still rips exactly.
  EXPECT_EQ(WaitForRip(), 11);
  EXPECT_TRUE(arltest::WaveData(first) == image.pcm[0]);
  ASSERT_EQ(ASPISaveTrackToFile(d, 2, second.c_str()), 0);
  // The region missing from track 2 makes that track unreadable, and the partial output is
  // removed.
  EXPECT_EQ(WaitForRip(), 6);
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(ImageFolderTest, CdTextOfTheSheetIsRead) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc());
  const int d = DriveOf("mixed");
  ASSERT_GE(d, 0);
  char text[128];
  // Track 0 is the disc. Field 0 is the title and field 1 the performer.
  ASSERT_EQ(ASPIGetCDText(d, 0, 0, text, sizeof text), 0);
  EXPECT_STREQ(text, "Tone Album");
  ASSERT_EQ(ASPIGetCDText(d, 0, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "Tone Band");
  // Track 3 is the second audio track, because the data track counts as track 1.
  ASSERT_EQ(ASPIGetCDText(d, 3, 0, text, sizeof text), 0);
  EXPECT_STREQ(text, "Second Tone");
  ASSERT_EQ(ASPIGetCDText(d, 3, 1, text, sizeof text), 0);
  EXPECT_STREQ(text, "Guest");
  EXPECT_NE(ASPIGetCDText(d, 1, 0, text, sizeof text), 0);  // the data track has no title
}

TEST_F(ImageFolderTest, TrayLockIsKeptUntilUnlocked) {
  arltest::WriteCdImage(images(), "mixed", MixedDisc());
  const int d = DriveOf("mixed");
  ASSERT_GE(d, 0);
  EXPECT_EQ(ASPIIsTrayLocked(d), 0);
  // For an image, the lock is only recorded, yet it is reported until it is unlocked.
  EXPECT_EQ(LockUnlock(d, 1), 0);
  EXPECT_EQ(ASPIIsTrayLocked(d), 1);
  EXPECT_EQ(LockUnlock(d, 0), 0);
  EXPECT_EQ(ASPIIsTrayLocked(d), 0);
}

// Collects the messages posted from the watch thread. The mutex is needed because that thread
// appends while the test reads.
struct Posted {
  std::mutex mutex;
  std::vector<std::pair<uint32_t, intptr_t>> messages;
};
Posted g_posted;

void RecordPost(void*, uint32_t message, intptr_t wParam, intptr_t) {
  std::lock_guard lock(g_posted.mutex);
  g_posted.messages.emplace_back(message, wParam);
}

TEST_F(ImageFolderTest, ImageFolderChangesArePostedAsDeviceChanges) {
  // Posts are sent to RecordPost for this test, and the previous poster is restored at the end.
  const auto previous = arl::SetMessagePoster(RecordPost);
  int receiver = 0;
  ASSERT_EQ(InitializeRippingEngine(&receiver), 0);
  arltest::WriteCdImage(images(), "new", MixedDisc());
  // Waits up to 2000 rounds of 5 ms (10 s) for message 0x0219 carrying `code`.
  auto waitFor = [](intptr_t code) {
    for (int i = 0; i < 2000; ++i) {
      {
        std::lock_guard lock(g_posted.mutex);
        for (const auto& m : g_posted.messages)
          if (m.first == 0x0219 && m.second == code) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  };
  // Writing a new sheet into the watched folder is posted as an arrival.
  EXPECT_TRUE(waitFor(0x8000));
  std::filesystem::remove(images() + "/new.cue");
  EXPECT_TRUE(waitFor(0x8004));
  // The watch is stopped before the poster is put back, so no post reaches a replaced hook.
  CleanupRippingEngine();
  arl::SetMessagePoster(previous);
}

}  // namespace
