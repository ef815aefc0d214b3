// Burn lists written to the disc-image target and ripped back through the ripping engine.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

#include "BurnFixture.h"
#include "CdDrives.h"
#include "CdImage.h"
#include "ConvertJob.h"
#include "ImageRip.h"
#include "Ripping.h"

namespace burntest {
namespace {

// Bytes in one CD audio sector: 588 stereo frames of 16-bit samples.
constexpr std::size_t kSector = 2352;

// The CD audio a source becomes: itself, or what the format conversion makes of it.
std::vector<uint8_t> CdAudioOf(const std::string& source, bool cdFormat, const std::string& scratch) {
  // A CD-format source is compared as it is; any other is converted to 44.1 kHz, 16-bit stereo in
  // `scratch` and read from there.
  if (cdFormat) return arltest::WaveData(source);
  arl::fmthlp::ConvertJob job;
  EXPECT_EQ(job.Prepare(source.c_str(), scratch.c_str(), arl::fmthlp::MakeConvertFormat(44100, 16, 2)), 0);
  arl::fmthlp::ConvertControl control;
  EXPECT_EQ(job.Run(control), 0);
  return arltest::WaveData(scratch);
}

struct RoundTripCase {
  bool guard;
  // Sectors each track takes: its audio rounded up to whole sectors, plus 375 with the guard,
  // at least 300 (four seconds).
  std::vector<int32_t> sectors;
};

class BurnRoundTrip : public BurnTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BurnRoundTrip, ImageRipsBackSampleExactWithItsCdText) {
  const RoundTripCase& c = GetParam();
  SetImageFolder(images());
  UseWriter("Disc Image");
  // 2.5 s of CD audio plus 7 frames (the last sector is padded), and 1 s of 48 kHz mono.
  const ToneFile cd{44100, 2, 110257, "Premi\xC3\xA8re Song", "The Band", "Album \"X\""};
  const ToneFile mono{48000, 1, 48000, "Second Song", "The Band", "Album \"X\""};
  WriteToneFile(file("a.wav"), cd, 0);
  WriteToneFile(file("b.wav"), mono, 1);
  const std::vector<std::vector<uint8_t>> audio = {CdAudioOf(file("a.wav"), true, ""),
                                                   CdAudioOf(file("b.wav"), false, file("b44.wav"))};
  // One second of 48 kHz mono becomes 44100 stereo frames of 4 bytes, exactly 75 sectors.
  ASSERT_EQ(audio[1].size(), 44100u * 4u);

  ASSERT_EQ(Start({file("a.wav"), file("b.wav")}, c.guard), 0);
  const TBURNSTATUS end = WaitForEnd();
  ASSERT_EQ(end.state, 5);
  EXPECT_EQ(end.result, 0);
  EXPECT_EQ(end.trackCount, 2);
  // Only the final pair remains; no ".part" file is left.
  EXPECT_EQ(FolderNames(images()), (std::vector<std::string>{"Burned CD 1.bin", "Burned CD 1.cue"}));

  const int drive = arltest::ImageDrive("Burned CD 1.cue");
  ASSERT_GE(drive, 0);
  ASSERT_EQ(ASPIGetNumTracks(drive), 2);
  int32_t nextStart = 0;  // no gap between the tracks: each starts where the one before ends
  for (int t = 0; t < 2; ++t) {
    uint8_t isAudio = 0;
    int32_t length = 0, start = 0;
    ASSERT_EQ(ASPIGetTrackDetails(drive, t + 1, &isAudio, &length, &start), 0);
    EXPECT_NE(isAudio, 0);
    EXPECT_EQ(start, nextStart) << "track " << t + 1;
    nextStart += length;
    EXPECT_EQ(length, c.sectors[static_cast<std::size_t>(t)]) << "track " << t + 1;
    std::vector<uint8_t> expected = audio[static_cast<std::size_t>(t)];
    // The expected audio is padded with zeros to the track length, so the minimum length and the
    // guard must rip back as silence.
    expected.resize(static_cast<std::size_t>(c.sectors[static_cast<std::size_t>(t)]) * kSector, 0);
    EXPECT_TRUE(arltest::RipImageTrack(drive, t + 1, file("rip" + std::to_string(t) + ".wav")) == expected) << "track " << t + 1;
  }

  arl::cd::DriveEntry entry;
  ASSERT_TRUE(arl::cd::DriveList::Instance().Get(drive, entry));
  const auto text = arl::cd::ReadCdText(entry);
  // One entry for the disc followed by one for each track; the album's double quotes come back as
  // apostrophes.
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text[0].title, "Album 'X'");
  EXPECT_EQ(text[0].performer, "The Band");
  EXPECT_EQ(text[1].title, "Premi\xC3\xA8re Song");  // written in ISO-8859-1, read back as UTF-8
  EXPECT_EQ(text[2].title, "Second Song");
  EXPECT_EQ(text[2].performer, "The Band");
}

// 110257 frames take 441028 bytes, 187.5 sectors, rounded up to 188; without the guard both tracks
// rise to the 300 minimum, with it 375 is added to each.
INSTANTIATE_TEST_SUITE_P(Guard, BurnRoundTrip,
                         ::testing::Values(RoundTripCase{false, {300, 300}},  // 188 and 75 sectors of audio
                                           RoundTripCase{true, {188 + 375, 75 + 375}}));

TEST_F(BurnTest, CdInfoReadsTheWrittenSheet) {
  SetImageFolder(images());
  UseWriter("Disc Image");
  // Five seconds at 44.1 kHz are 375 sectors; four seconds at 22.05 kHz convert to 300 sectors,
  // for a total of 675.
  WriteToneFile(file("a.wav"), ToneFile{44100, 2, 44100 * 5, "Opening", "Solo Artist", "Debut"}, 0);
  WriteToneFile(file("b.wav"), ToneFile{22050, 2, 22050 * 4, "Closing", "Solo Artist", "Debut"}, 1);
  ASSERT_EQ(Start({file("a.wav"), file("b.wav")}, false), 0);
  ASSERT_EQ(WaitForEnd().result, 0);

  const QString cdInfo = QStandardPaths::findExecutable(QStringLiteral("cd-info"));
  ASSERT_FALSE(cdInfo.isEmpty()) << "cd-info (libcdio-utils) is needed";
  QProcess p;
  p.start(cdInfo, {QStringLiteral("--no-header"), QStringLiteral("--cue-file"),
                   QString::fromStdString(images() + "/Burned CD 1.cue")});
  ASSERT_TRUE(p.waitForFinished(20000));
  const std::string out = p.readAllStandardOutput().toStdString();
  EXPECT_NE(out.find("Disc mode is listed as: CD-DA"), std::string::npos) << out;
  // cd-info adds the 150-sector lead-in to times: sector 0 shows as 00:02:00, sector 375 (5 s) as
  // 00:07:00 and the lead-out at 675 (9 s) as 00:11:00.
  EXPECT_NE(out.find("  1: 00:02:00  000000 audio"), std::string::npos) << out;
  EXPECT_NE(out.find("  2: 00:07:00  000375 audio"), std::string::npos) << out;
  EXPECT_NE(out.find("170: 00:11:00  000675 leadout"), std::string::npos) << out;
  EXPECT_NE(out.find("TITLE: Debut"), std::string::npos) << out;
  EXPECT_NE(out.find("PERFORMER: Solo Artist"), std::string::npos) << out;
  EXPECT_NE(out.find("TITLE: Closing"), std::string::npos) << out;
}

TEST_F(BurnTest, StopDuringAnImageBurnEndsInStateSixAndLeavesNothing) {
  SetImageFolder(images());
  UseWriter("Disc Image");
  // Tracks that need converting keep the burn busy long enough to be stopped half-way.
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(file("long" + std::to_string(i) + ".wav"));
    // Twenty seconds of 48 kHz stereo for each file; every file needs converting.
    WriteToneFile(files.back(), ToneFile{48000, 2, 48000 * 20, "", "", ""}, i);
  }
  // The test folder is listed before the burn, so files left by the conversion would show up.
  const auto before = FolderNames(dir_.path().string());
  ASSERT_EQ(Start(files, true), 0);
  // The stop is requested right after the start, while the burn is still converting.
  EXPECT_EQ(StopCDBurning(), 0);
  const TBURNSTATUS end = WaitForEnd();
  EXPECT_EQ(end.state, 6);
  EXPECT_TRUE(FolderNames(images()).empty());
  EXPECT_EQ(FolderNames(dir_.path().string()), before);
  // The engine takes the next burn.
  WriteToneFile(file("short.wav"), ToneFile{44100, 2, 44100, "", "", ""}, 9);
  ASSERT_EQ(Start({file("short.wav")}, false), 0);
  EXPECT_EQ(WaitForEnd().state, 5);
  // The stopped burn left no file, so the number 1 is free again.
  EXPECT_EQ(FolderNames(images()), (std::vector<std::string>{"Burned CD 1.bin", "Burned CD 1.cue"}));
}

TEST_F(BurnTest, StatesFollowTheStepsOfTheBurnInOrder) {
  SetImageFolder(images());
  UseWriter("Disc Image");
  WriteToneFile(file("a.wav"), ToneFile{22050, 1, 22050 * 6, "", "", ""}, 0);
  WriteToneFile(file("b.wav"), ToneFile{44100, 2, 44100 * 6, "", "", ""}, 1);
  // Checking, converting, the guard, the texts, opening the image, recording, finishing, done.
  const std::vector<int32_t> order = {2, 7, 11, 13, 8, 12, 3, 9, 5};
  ASSERT_EQ(Start({file("a.wav"), file("b.wav")}, true), 0);
  std::vector<int32_t> seen;
  TBURNSTATUS s{};
  // Polled without a pause, so short states are still seen.
  do {
    ASSERT_EQ(GetCDBurningStatus(&s), 0);
    ASSERT_GE(s.currentTrack, 0);
    ASSERT_LT(s.currentTrack, 2);
    // Only changes of state are recorded.
    if (seen.empty() || seen.back() != s.state) seen.push_back(s.state);
  } while (s.state != 5 && s.state != 6);
  EXPECT_EQ(s.result, 0);
  std::size_t at = 0;
  // Each seen state must appear in `order` at or after the previous one: states may be missed but
  // never go back.
  for (const int32_t state : seen) {
    while (at < order.size() && order[at] != state) ++at;
    ASSERT_LT(at, order.size()) << "state " << state << " out of order";
  }
  EXPECT_EQ(seen.back(), 5);
}

TEST_F(BurnTest, AnExistingImageIsNeverReplaced) {
  SetImageFolder(images());
  UseWriter("Disc Image");
  // A foreign file takes the first name.
  arltest::WriteBytes(images() + "/Burned CD 1.bin", {1, 2, 3});
  WriteToneFile(file("a.wav"), ToneFile{44100, 2, 44100, "", "", ""}, 0);
  ASSERT_EQ(Start({file("a.wav")}, false), 0);
  ASSERT_EQ(WaitForEnd().result, 0);
  EXPECT_EQ(arltest::ReadBytes(images() + "/Burned CD 1.bin"), (std::vector<uint8_t>{1, 2, 3}));
  // Number 2 is used; the foreign BIN is untouched and no CUE pairs with it.
  EXPECT_EQ(FolderNames(images()), (std::vector<std::string>{"Burned CD 1.bin", "Burned CD 2.bin", "Burned CD 2.cue"}));
}

}  // namespace
}  // namespace burntest
