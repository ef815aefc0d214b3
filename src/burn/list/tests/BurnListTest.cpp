// The burn list's totals, the truncation guard, moves and removals, and WAV playing times.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BurnList.h"
#include "TestSupport.h"

namespace {

using arl::BurnList;

// A WAV header claiming `dataBytes` of sample data, the file extended (sparsely) to hold them.
std::string MakeWav(const arltest::TempDir& dir, const std::string& name, uint32_t rate, uint16_t bits,
                    uint16_t channels, uint32_t dataBytes) {
  const std::vector<uint8_t> b = arltest::PcmWaveHeader(rate, channels, bits, dataBytes);
  const std::string path = dir.file(name);
  arltest::WriteBytes(path, b);
  // Pads the file to the length its header claims, without writing the sample bytes.
  std::filesystem::resize_file(path, b.size() + dataBytes);
  return path;
}

struct ListCase {
  const char* name;
  std::vector<uint32_t> durations;
  bool guard;
  std::vector<std::string> times;
  const char* total;
};

TEST(BurnList, TotalsAndTimes) {
  // Each total is the 2000 ms lead-in plus the entries: the guard case is 185000 + 65000 + 2000 =
  // 252000, shown as "00:04:12".
  const std::vector<ListCase> cases = {
      {"empty", {}, false, {}, "00:00:00"},
      {"three minutes", {180000}, false, {"00:03:00"}, "00:03:02"},
      {"guard adds five seconds each", {180000, 60000}, true, {"00:03:05", "00:01:05"}, "00:04:12"},
      {"hours have two digits", {3600000 * 2 + 59999}, false, {"02:00:59"}, "02:01:01"},
      {"74:59 with lead-in", {4497000}, false, {"01:14:57"}, "01:14:59"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    BurnList list;
    // Set before adding, so each entry gets its five seconds in Add.
    list.SetTruncationGuard(c.guard);
    for (uint32_t d : c.durations) list.Add("/x.wav", d, false);
    ASSERT_EQ(list.Count(), c.times.size());
    for (std::size_t i = 0; i < c.times.size(); ++i) {
      EXPECT_EQ(list.Entries()[i].TimeText, c.times[i]);
      EXPECT_EQ(list.Entries()[i].RowNumber, static_cast<int32_t>(i + 1));
    }
    EXPECT_EQ(list.TotalText(), c.total);
  }
}

TEST(BurnList, GuardTurnedOnAndOffAfterAdding) {
  BurnList list;
  list.Add("a.wav", 10000, false);
  list.Add("b.wav", 20000, false);
  // 10000 + 20000 + the 2000 ms lead-in.
  EXPECT_EQ(list.TotalMs(), 32000u);
  list.SetTruncationGuard(true);
  // Five seconds more for each of the two entries; entry 0 now holds 15000 ms.
  EXPECT_EQ(list.TotalMs(), 42000u);
  EXPECT_EQ(list.Entries()[0].TimeText, "00:00:15");
  list.SetTruncationGuard(true);  // already on: nothing more is added
  EXPECT_EQ(list.TotalMs(), 42000u);
  list.Add("c.wav", 1000, false);  // added while on: counts its five seconds too
  EXPECT_EQ(list.Entries()[2].DurationMs, 6000u);
  list.SetTruncationGuard(false);
  // The amounts are now 10000, 20000 and 1000, plus the lead-in.
  EXPECT_EQ(list.TotalMs(), 33000u);
  EXPECT_EQ(list.Entries()[2].TimeText, "00:00:01");
}

TEST(BurnList, MovesAtTheEndsDoNothing) {
  BurnList list;
  list.Add("a.wav", 1000, true);
  list.Add("b.wav", 2000, false);
  list.Add("c.wav", 3000, false);
  EXPECT_FALSE(list.MoveUp(0));
  EXPECT_FALSE(list.MoveDown(2));
  // Far past the end is refused like the last index.
  EXPECT_FALSE(list.MoveDown(7));
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
  EXPECT_TRUE(list.MoveDown(0));
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"b.wav", "a.wav", "c.wav"}));
  // The whole entry moves (time and ripped flag); row numbers stay with the rows.
  EXPECT_TRUE(list.Entries()[1].Ripped);
  EXPECT_EQ(list.Entries()[1].DurationMs, 1000u);
  // Row numbers are renumbered after the swap, so the moved entry now shows 2.
  EXPECT_EQ(list.Entries()[1].RowNumber, 2);
  EXPECT_TRUE(list.MoveUp(2));
  EXPECT_EQ(list.Paths(), (std::vector<std::string>{"b.wav", "c.wav", "a.wav"}));
}

TEST(BurnList, RemovingEntries) {
  BurnList list;
  list.Add("a.wav", 1000, true);
  list.Add("b.wav", 2000, false);
  list.Add("c.wav", 3000, true);
  EXPECT_FALSE(list.Remove(3));
  // Entries a and c were ripped.
  EXPECT_EQ(list.RemoveRipped(), 2u);
  EXPECT_EQ(list.Paths(), std::vector<std::string>{"b.wav"});
  EXPECT_EQ(list.Entries()[0].RowNumber, 1);
  // b's 2000 ms plus the lead-in.
  EXPECT_EQ(list.TotalMs(), 4000u);
  EXPECT_TRUE(list.Remove(0));  // the last one: the lead-in goes too
  EXPECT_EQ(list.TotalMs(), 0u);
  EXPECT_EQ(list.TotalText(), "00:00:00");
}

TEST(BurnList, WavDurations) {
  arltest::TempDir dir;
  // 44100 Hz * 2 bytes * 2 channels = 176400 bytes per second, so the data lasts exactly 180 s.
  EXPECT_EQ(arl::WavDurationMs(MakeWav(dir, "cd.wav", 44100, 16, 2, 180u * 176400u)), 180000u);
  // 8000 Hz 8-bit mono: 12 bytes are 1.5 ms, rounded to even (2); 20 bytes are 2.5 ms (2).
  EXPECT_EQ(arl::WavDurationMs(MakeWav(dir, "a.wav", 8000, 8, 1, 12)), 2u);
  EXPECT_EQ(arl::WavDurationMs(MakeWav(dir, "b.wav", 8000, 8, 1, 20)), 2u);
  // 28 bytes are 3.5 ms, which rounds to the even 4.
  EXPECT_EQ(arl::WavDurationMs(MakeWav(dir, "c.wav", 8000, 8, 1, 28)), 4u);
  arltest::WriteBytes(dir.file("junk.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
  // Not a RIFF file, so no chunk is found.
  EXPECT_EQ(arl::WavDurationMs(dir.file("junk.wav")), 0u);
  EXPECT_EQ(arl::WavDurationMs(dir.file("missing.wav")), 0u);
  // A zero sample rate gives 0 instead of dividing by zero.
  EXPECT_EQ(arl::WavDurationMs(MakeWav(dir, "zero.wav", 0, 16, 2, 100)), 0u);
}

TEST(BurnList, KindsByExtension) {
  EXPECT_EQ(arl::BurnKindOf("/a/b.Mp3"), arl::BurnFileKind::Mp3);
  EXPECT_EQ(arl::BurnKindOf("/a/b.WMA"), arl::BurnFileKind::Wma);
  EXPECT_EQ(arl::BurnKindOf("/a/b.wav"), arl::BurnFileKind::Wav);
  // The dot belongs to a folder, so the file has no extension.
  EXPECT_EQ(arl::BurnKindOf("/a.mp3/b"), arl::BurnFileKind::Wav);
  // An unknown extension falls back to WAV.
  EXPECT_EQ(arl::BurnKindOf("/a/b.aiff"), arl::BurnFileKind::Wav);
}

}  // namespace
