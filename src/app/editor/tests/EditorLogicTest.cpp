// The editor's widget-free rules: path identity, identifiers, recent files, the MP3 size
// estimate, read-out texts, view steps and the file juggling of edits, undo, redo and saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "EditorLogic.h"
#include "FileJobs.h"
#include "TestSupport.h"
#include "VolumeMapping.h"

namespace ed = arl::editor;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(std::size_t n, uint8_t seed) {
  std::vector<uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 31 + seed) & 0xFF);
  return b;
}

TEST(EditorLogic, SamePathComparesAsTheFileSystemDoes) {
  arltest::TempDir dir;
  arltest::WriteBytes(dir.file("a.wav"), {1});
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink(dir.path() / "a.wav", dir.path() / "link.wav");
  EXPECT_TRUE(ed::SamePath(dir.file("a.wav"), dir.file("sub/../a.wav")));
  EXPECT_TRUE(ed::SamePath(dir.file("a.wav"), dir.file("./a.wav")));
  EXPECT_TRUE(ed::SamePath(dir.file("a.wav"), dir.file("link.wav")));
  // Names are case-sensitive here: A.WAV is another file.
  EXPECT_FALSE(ed::SamePath(dir.file("a.wav"), dir.file("A.WAV")));
  EXPECT_TRUE(ed::SamePath(dir.file("new.wav"), dir.file("sub/../new.wav")));  // not existing yet
  EXPECT_FALSE(ed::SamePath(dir.file("a.wav"), ""));
}

TEST(EditorLogic, IdsAndUntitledNames) {
  EXPECT_EQ(ed::SmallestFreeId({}, 0), 0u);
  EXPECT_EQ(ed::SmallestFreeId({0, 1}, 2), 2u);
  EXPECT_EQ(ed::SmallestFreeId({2, 3, 5}, 2), 4u);  // not below the count, not used
  EXPECT_EQ(ed::SmallestFreeId({7}, 1), 1u);
  EXPECT_EQ(ed::UntitledName(3), "Untitled3.wav");
}

TEST(EditorLogic, RecentFilesKeepTenWithoutDuplicates) {
  std::vector<std::string> list;
  for (int i = 0; i < 11; ++i) list = ed::AddRecentFile(list, "/f" + std::to_string(i));
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), "/f10");
  EXPECT_EQ(list.back(), "/f1");  // the oldest (/f0) dropped
  list = ed::AddRecentFile(list, "/f5");
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[0], "/f5");
  EXPECT_EQ(std::count(list.begin(), list.end(), "/f5"), 1);
  EXPECT_EQ(list[1], "/f10");
  // Empty stored entries are skipped; the comparison is exact.
  EXPECT_EQ(ed::AddRecentFile({"", "/A", "/a"}, "/a"), (std::vector<std::string>{"/a", "/A"}));
}

TEST(EditorLogic, Mp3SizeEstimateNeverDividesByZero) {
  EXPECT_EQ(ed::Mp3DecodedSizeEstimate(128000, 128), 1411200u);  // 1 s at 128 kbit/s → 1 s of CD audio
  EXPECT_EQ(ed::Mp3DecodedSizeEstimate(1000, 0), ed::Mp3DecodedSizeEstimate(1000, 8));
  EXPECT_GT(ed::Mp3DecodedSizeEstimate(1000, 0), ed::Mp3DecodedSizeEstimate(1000, 320));
  EXPECT_EQ(ed::Mp3DecodedSizeEstimate(UINT64_MAX / 2, 8), UINT64_MAX);
  EXPECT_EQ(ed::NearestMp3BitRate(132), 128u);
  EXPECT_EQ(ed::NearestMp3BitRate(300), 320u);
  EXPECT_EQ(ed::NearestMp3BitRate(1), 32u);
  EXPECT_EQ(ed::NearestMp3BitRate(0), 0u);
}

TEST(EditorLogic, ReadOutsAndConversions) {
  const ed::Rate cd{44100, 16, 2};
  struct Case {
    uint64_t value;
    int unit, mode;
    const char* text;
  };
  const Case cases[] = {
      {44100, 1, 1, "00044100"}, {44100, 1, 0, "000:01:000"}, {1000, 0, 1, "00044100"},
      {61234, 0, 0, "001:01:234"}, {22, 1, 0, "000:00:000"},  // 0.49 ms shows as 0
  };
  for (const Case& c : cases) EXPECT_EQ(ed::ReadOutText(c.value, c.unit, c.mode, cd), c.text) << c.value;
  EXPECT_EQ(ed::ParseReadOut("000:01:000", 0, 1, cd), 44100u);
  EXPECT_EQ(ed::ParseReadOut("00044100", 1, 0, cd), 1000u);
  EXPECT_EQ(ed::ParseReadOut("999:59:999", 0, 0, cd), 59999999u);
  EXPECT_EQ(ed::ParseReadOut("junk", 0, 1, cd), 0u);
  // A format with a zero field converts to 0; the same unit passes through.
  EXPECT_EQ(ed::ConvertUnits(1000, 0, 1, {0, 16, 2}), 0u);
  EXPECT_EQ(ed::ConvertUnits(1000, 1, 1, {0, 0, 0}), 1000u);
  // Milliseconds to samples rounds the product: 1 ms at 22050 Hz = 22.05 → 22.
  EXPECT_EQ(ed::ConvertUnits(1, 0, 1, {22050, 16, 1}), 22u);
}

TEST(EditorLogic, ZoomAndScrollSteps) {
  EXPECT_EQ(ed::ZoomInLevel(2), 1u);
  EXPECT_EQ(ed::ZoomInLevel(3), 1u);
  EXPECT_EQ(ed::ZoomInLevel(5), 2u);
  EXPECT_EQ(ed::ZoomInLevel(1), 1u);
  EXPECT_EQ(ed::ZoomOutLevel(60, 100), 100u);  // just below the maximum goes to the maximum
  EXPECT_EQ(ed::ZoomOutLevel(40, 100), 80u);
  EXPECT_EQ(ed::ZoomOutLevel(100, 100), 100u);
  EXPECT_EQ(ed::ScrollLeftPos(100, 2, 500), 0u);  // step 500 > 100: stops at 0
  EXPECT_EQ(ed::ScrollLeftPos(1000, 2, 500), 500u);
  EXPECT_EQ(ed::ScrollRightPos(0, 2, 500, 10000), std::optional<uint32_t>(500));
  EXPECT_EQ(ed::ScrollRightPos(9900, 2, 500, 10000), std::optional<uint32_t>(10000));
  EXPECT_EQ(ed::ScrollRightPos(0, 2, 500, 0), std::nullopt);
}

TEST(FileJobs, BlockCopyCodesAndProgress) {
  arltest::TempDir dir;
  const auto data = Bytes(3 * ed::kCopyBlockBytes + 17, 3);
  arltest::WriteBytes(dir.file("src"), data);
  arl::Job job;
  job.Start(arl::JobKind::FileCopy);
  EXPECT_EQ(ed::CopyFileBlocks(dir.file("src"), dir.file("dst"), job), 0);
  EXPECT_EQ(arltest::ReadBytes(dir.file("dst")), data);
  EXPECT_EQ(job.progress.load(), 100);
  EXPECT_EQ(ed::CopyFileBlocks(dir.file("missing"), dir.file("dst2"), job), 148);
  EXPECT_FALSE(fs::exists(dir.file("dst2")));
  EXPECT_EQ(ed::CopyFileBlocks(dir.file("src"), dir.file("nofolder/dst"), job), 150);
  EXPECT_EQ(ed::CopyFileBlocks(dir.file("src"), dir.file("src"), job), 0);  // same file: nothing to do
  // A job that no longer runs stops the copy with 129; a new destination is removed again.
  job.state = arl::JobState::Cancelled;
  EXPECT_EQ(ed::CopyFileBlocks(dir.file("src"), dir.file("dst3"), job), 129);
  EXPECT_FALSE(fs::exists(dir.file("dst3")));
}

TEST(FileJobs, SafeReplaceLeavesTheOldFileOnFailureOrCancel) {
  arltest::TempDir dir;
  const auto fresh = Bytes(2 * ed::kCopyBlockBytes, 9);
  const auto old = Bytes(1000, 1);
  arltest::WriteBytes(dir.file("ws"), fresh);
  arltest::WriteBytes(dir.file("user.wav"), old);
  arl::Job job;
  job.Start(arl::JobKind::FileCopy);
  job.cancelRequested = true;
  EXPECT_EQ(ed::ReplaceFileSafely(dir.file("ws"), dir.file("user.wav"), job), 129);
  EXPECT_EQ(arltest::ReadBytes(dir.file("user.wav")), old);
  EXPECT_EQ(ed::ReplaceFileSafely(dir.file("gone"), dir.file("user.wav"), job), 148);
  EXPECT_EQ(arltest::ReadBytes(dir.file("user.wav")), old);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 2u);  // no partial copy left behind
  job.Start(arl::JobKind::FileCopy);
  EXPECT_EQ(ed::ReplaceFileSafely(dir.file("ws"), dir.file("user.wav"), job), 0);
  EXPECT_EQ(arltest::ReadBytes(dir.file("user.wav")), fresh);
}

TEST(FileJobs, MovesReplaceWhatIsInTheWay) {
  arltest::TempDir dir;
  struct Case {
    const char* name;
    bool targetExists;
    std::vector<uint8_t> target;
  };
  for (const Case& c : {Case{"free name", false, {}}, Case{"empty file", true, {}}, Case{"file with content", true, {7, 7}}}) {
    SCOPED_TRACE(c.name);
    const std::string from = dir.file("from"), to = dir.file("to");
    fs::remove(to);
    arltest::WriteBytes(from, {1, 2, 3});
    if (c.targetExists) arltest::WriteBytes(to, c.target);
    ASSERT_TRUE(ed::MoveFileReplacing(from, to));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(arltest::ReadBytes(to), (std::vector<uint8_t>{1, 2, 3}));
  }
  // A missing source moves nothing and leaves the empty name in place.
  ed::MakeEmpty(dir.file("kept"));
  EXPECT_FALSE(ed::MoveFileReplacing(dir.file("none"), dir.file("kept")));
  EXPECT_TRUE(fs::exists(dir.file("kept")));
}

TEST(FileJobs, EditUndoRedoJuggling) {
  arltest::TempDir dir;
  const std::string ws = dir.file("ws"), undo = dir.file("undo"), redo = dir.file("redo"), out = dir.file("out");
  arltest::WriteBytes(ws, {1, 1});
  ed::MakeEmpty(undo);
  ed::MakeEmpty(redo);
  arltest::WriteBytes(out, {2, 2, 2});
  std::string aside;
  ASSERT_EQ(ed::CommitEditOutput(ws, undo, out, aside), 0);
  EXPECT_EQ(arltest::ReadBytes(ws), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(arltest::ReadBytes(undo), (std::vector<uint8_t>{1, 1}));
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(aside, "");  // the undo file was empty: nothing to delete
  ASSERT_EQ(ed::UndoFiles(ws, undo, redo), 0);
  EXPECT_EQ(arltest::ReadBytes(ws), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(arltest::ReadBytes(redo), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(ed::FileSizeOf(undo), 0u);
  ASSERT_EQ(ed::RedoFiles(ws, undo, redo), 0);
  EXPECT_EQ(arltest::ReadBytes(ws), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(arltest::ReadBytes(undo), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(ed::FileSizeOf(redo), 0u);
  // A missing output restores the workspace and the undo file: 137, nothing set aside.
  EXPECT_EQ(ed::CommitEditOutput(ws, undo, dir.file("none"), aside), 137);
  EXPECT_EQ(arltest::ReadBytes(ws), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(arltest::ReadBytes(undo), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(aside, "");
  // A second edit sets the old undo content aside under a new name for the caller to delete.
  arltest::WriteBytes(out, {3});
  ASSERT_EQ(ed::CommitEditOutput(ws, undo, out, aside), 0);
  ASSERT_NE(aside, "");
  EXPECT_EQ(fs::path(aside).parent_path(), fs::path(undo).parent_path());
  EXPECT_EQ(arltest::ReadBytes(aside), (std::vector<uint8_t>{1, 1}));
  EXPECT_EQ(arltest::ReadBytes(undo), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(arltest::ReadBytes(ws), (std::vector<uint8_t>{3}));
  EXPECT_EQ(ed::SetAside(dir.file("missing")), "");
  const std::string again = ed::SetAside(undo);
  EXPECT_NE(again, aside);
  EXPECT_EQ(arltest::ReadBytes(again), (std::vector<uint8_t>{2, 2, 2}));
  EXPECT_EQ(ed::FileSizeOf(undo), 0u);
  EXPECT_TRUE(fs::exists(undo));
  // A file set aside is deleted by name at once; what frees its space runs later.
  const std::function<void()> release = ed::RemoveNameNow(aside);
  EXPECT_FALSE(fs::exists(aside));
  release();
  ed::RemoveNameNow(dir.file("missing"))();  // nothing to remove: harmless
  // A missing workspace cannot become the undo file: 177 and the undo file keeps its content;
  // undo/redo report 133.
  arltest::WriteBytes(undo, {4});
  fs::remove(ws);
  EXPECT_EQ(ed::CommitEditOutput(ws, undo, out, aside), 177);
  EXPECT_EQ(arltest::ReadBytes(undo), (std::vector<uint8_t>{4}));
  EXPECT_EQ(ed::UndoFiles(ws, undo, redo), 133);
  EXPECT_EQ(ed::RedoFiles(ws, undo, redo), 133);
}

TEST(VolumeMapping, BarsAndMixerValues) {
  using ed::ChannelVolumes;
  // Centre balance: both channels at the full volume; the bar at the bottom writes 0 to both.
  EXPECT_EQ(ed::BarsToChannels(65535, 0, 50), (ChannelVolumes{65535, 65535}));
  EXPECT_EQ(ed::BarsToChannels(65535, 100, 50), (ChannelVolumes{0, 0}));
  EXPECT_EQ(ed::BarToVolume(65535, 5), 62258u);  // 65535 × 95 / 100, integer
  // Balance to the left lowers the right channel, to the right the left one.
  EXPECT_EQ(ed::BarsToChannels(1000, 0, 25), (ChannelVolumes{1000, 500}));
  EXPECT_EQ(ed::BarsToChannels(1000, 0, 75), (ChannelVolumes{500, 1000}));
  EXPECT_EQ(ed::BarsToChannels(1000, 0, 0), (ChannelVolumes{1000, 0}));
  // A balance change keeps the louder channel.
  EXPECT_EQ(ed::BalanceToChannels({800, 600}, 50), (ChannelVolumes{800, 800}));
  EXPECT_EQ(ed::BalanceToChannels({800, 600}, 75), (ChannelVolumes{400, 800}));
  EXPECT_EQ(ed::BalanceToChannels({800, 600}, 25), (ChannelVolumes{800, 400}));
  // Mixer → bars.
  EXPECT_EQ(ed::ChannelsToVolumeBar(65535, {65535, 100}), 0);
  EXPECT_EQ(ed::ChannelsToVolumeBar(65535, {0, 0}), 100);
  EXPECT_EQ(ed::ChannelsToVolumeBar(1000, {500, 250}), 50);
  EXPECT_EQ(ed::ChannelsToBalanceBar({700, 700}), 50);
  EXPECT_EQ(ed::ChannelsToBalanceBar({1000, 500}), 25);
  EXPECT_EQ(ed::ChannelsToBalanceBar({500, 1000}), 75);
  // Round trip of a balance position through the mixer values.
  for (int balance : {10, 30, 50, 70, 90}) EXPECT_EQ(ed::ChannelsToBalanceBar(ed::BarsToChannels(65535, 0, balance)), balance);
}

}  // namespace
