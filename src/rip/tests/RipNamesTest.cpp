/*
 * Tests the naming helpers used when ripping. TOC strings add 150 to each track start and end with
 * the lead-out; the next disk number skips every Disk<n> prefix used by a .wav file; frame counts
 * become seconds and time text. Captions lose forbidden characters and gain ".wav", and titles
 * from outside become file names that stay inside the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RipNames.h"
#include "TestSupport.h"

namespace {

using namespace arl::rip;

// The lead-out is the last start plus its length plus 150: {0, 15000} with 15000 gives 150, 15150
// and 30150; with no starts it is just the length plus 150.
TEST(TocString, StartsPlus150ThenTheLeadOut) {
  struct Case {
    std::vector<int32_t> starts;
    int32_t lastLength;
    const char* toc;
  } cases[] = {
      {{0, 15000}, 15000, "150 15150 30150"},
      {{0}, 4500, "150 4650"},
      {{0, 11400, 20000}, 3000, "150 11550 20150 23150"},  // a data track first keeps its place
      {{}, 0, "150"},                                        // the CD engine: only the lead-out of start 0
      {{}, 30000, "30150"},
  };
  for (const auto& c : cases) EXPECT_EQ(TocString(c.starts, c.lastLength), c.toc);
  EXPECT_EQ(TocEntry(0), "150 ");
  EXPECT_EQ(TocLeadOut(15000, 15000), "30150");
}

// Files accumulate across steps, and each step expects the lowest n that no .wav file uses as its
// Disk<n> prefix, in either spelling. After Disk2.wav, both 2 and 3 are taken, so the answer is 4.
TEST(GenericNames, DiskNumberSkipsEveryDiskPrefixInUse) {
  arltest::TempDir dir;
  auto touch = [&](const std::string& n) { std::ofstream(dir.file(n)) << "x"; };
  struct Step {
    const char* file;  // created before the check (nullptr: none)
    int next;
  } steps[] = {
      {nullptr, 0},
      {"Disk0Track1.wav", 1},
      {"Disk0.txt", 1},          // not a .wav
      {"Disk1anything.wav", 2},  // Disk1 followed by anything
      {"disk2Track1.wav", 2},    // another spelling of the prefix
      {"Disk3Track1.wav", 2},    // a gap stays free
      {"Disk2.wav", 4},
      {"Disk04Track1.wav", 4},   // "Disk04" is not "Disk4"
  };
  for (const auto& s : steps) {
    if (s.file) touch(s.file);
    EXPECT_EQ(NextDiskNumber(dir.path().string()), s.next) << (s.file ? s.file : "empty");
  }
  EXPECT_EQ(GenericName(0, 3), "Disk0Track3.wav");
  EXPECT_EQ(GenericName(12, 99), "Disk12Track99.wav");
}

// Seconds are frames divided by 75, rounded down, so 74 frames is 0 s; 4500 × 74 + 75 × 33 + 10 =
// 335485 frames gives 4473 s, "  01:14:33", always with two leading spaces.
TEST(TrackTimes, SecondsAndTimeText) {
  struct Case {
    int32_t frames;
    int32_t seconds;
    const char* text;
  } cases[] = {
      {0, 0, "  00:00:00"},       {74, 0, "  00:00:00"},        {75, 1, "  00:00:01"},
      {4500, 60, "  00:01:00"},   {4500 * 60, 3600, "  01:00:00"}, {4500 * 74 + 75 * 33 + 10, 4473, "  01:14:33"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrackSeconds(c.frames), c.seconds) << c.frames;
    EXPECT_EQ(TrackTimeText(c.frames), c.text) << c.frames;
  }
}

// ".wav" is added to "Song" and to "Ends with dot.", but not to "Mr. Jones" or to a name that
// already ends in ".wav"; an empty name becomes just ".wav".
TEST(Captions, StrippedCharactersAndExtensions) {
  EXPECT_EQ(StripCaption("a*b;c<d>e\"f?g:h/i\\j|k"), "abcdefghijk");
  struct Case {
    const char* name;
    const char* out;
  } cases[] = {{"Song", "Song.wav"}, {"Mr. Jones", "Mr. Jones"}, {"Disk0Track1.wav", "Disk0Track1.wav"},
               {"Ends with dot.", "Ends with dot..wav"}, {"", ".wav"}};
  for (const auto& c : cases) EXPECT_EQ(WithWavExtension(c.name), c.out) << c.name;
}

// 150 two-byte characters make 300 bytes; the name is cut to 250, because 251 would split a
// character, while the ASCII title keeps 251 bytes.
TEST(SafeFileNames, TitlesFromOutsideCannotLeaveTheFolder) {
  const std::string longTitle(300, 'x');
  std::string longUtf8;
  for (int i = 0; i < 150; ++i) longUtf8 += "\xC3\xA9";  // é, two bytes each
  struct Case {
    std::string title;
    std::string out;
  } cases[] = {
      {"Plain Title", "Plain Title"},
      {"../../etc/passwd", "etcpasswd"},
      {"a/b\\c", "abc"},
      {"..", "Disk0Track1"},
      {".", "Disk0Track1"},
      {"", "Disk0Track1"},
      {"  ", "Disk0Track1"},
      {".hidden", "hidden"},
      {"--option", "option"},
      {std::string("ti\x01tle\n\t\x7f"), "title"},
      {"Trailing dots...", "Trailing dots"},
      {longTitle, std::string(251, 'x')},
      {longUtf8, longUtf8.substr(0, 250)},  // cut at a character boundary
  };
  for (const auto& c : cases) {
    const std::string name = SafeFileName(c.title, "Disk0Track1");
    EXPECT_EQ(name, c.out) << c.title;
    // The name plus the 4 bytes of ".wav" must fit in 255.
    EXPECT_LE(name.size() + 4, 255u);
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  // Each safe name can be created in the folder and lands inside it.
  arltest::TempDir dir;
  // Each name, with its extension added, is created on disk, and its parent must be the temporary
  // folder itself.
  for (const auto& c : cases) {
    const std::filesystem::path p = dir.path() / WithWavExtension(SafeFileName(c.title, "Disk0Track1"));
    std::ofstream(p) << "x";
    EXPECT_TRUE(std::filesystem::exists(p)) << c.title;
    EXPECT_EQ(p.parent_path(), dir.path());
  }
}

}  // namespace
