// The ".blist" file: keys read by count, gaps, foreign sections kept, safe rewriting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BurnListFile.h"
#include "TestSupport.h"

namespace {

// Convert between strings and the byte vectors used by the file helpers.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

struct ReadCase {
  const char* name;
  const char* text;
  std::vector<std::string> paths;
};

TEST(BurnListFile, ReadingKeys) {
  const std::vector<ReadCase> cases = {
      {"in order", "[List]\n0=/m/a.wav\n1=/m/b.mp3\n", {"/m/a.wav", "/m/b.mp3"}},
      // Three keys: only "0" to "2" are read; "5" falls outside, "1" is missing.
      {"gaps in the keys", "[List]\n0=/a.wav\n5=/f.wav\n2=/c.wav\n", {"/a.wav", "", "/c.wav"}},
      {"foreign sections and comments", "[Other]\n0=/x.wav\n[LIST]\n; note\n 0 = /a b.wav \n[Tail]\n1=/y\n",
       {"/a b.wav"}},
      {"quotes and CR LF", "[List]\r\n0=\"/q.wav\"\r\n", {"/q.wav"}},
      {"no list section", "[Other]\n0=/x.wav\n", {}},
      {"empty", "", {}},
      {"repeated key keeps the first", "[List]\n0=/a.wav\n0=/b.wav\n", {"/a.wav"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(arl::BurnListPaths(c.text), c.paths);
  }
}

TEST(BurnListFile, SavingKeepsOtherSections) {
  arltest::TempDir dir;
  const std::string file = dir.file("my.blist");
  arltest::WriteBytes(file, Bytes("; made by hand\r\n[Player]\r\nvolume=7\r\n[List]\r\n0=/old.wav\r\n[Notes]\r\nx=1\r\n"));
  // The empty middle path is left out, but "/n/c.wma" keeps key 2.
  ASSERT_EQ(arl::WriteBurnListFile(file, {"/n/a.wav", "", "/n/c.wma"}), 0);
  // The List section is cut from the middle, [Notes] moves up, and the new section comes last with
  // the file's CR LF endings.
  EXPECT_EQ(Text(arltest::ReadBytes(file)),
            "; made by hand\r\n[Player]\r\nvolume=7\r\n[Notes]\r\nx=1\r\n[List]\r\n0=/n/a.wav\r\n2=/n/c.wma\r\n");
  std::vector<std::string> paths;
  // Reads back what was just written.
  ASSERT_EQ(arl::ReadBurnListFile(file, paths), 0);
  // Two keys: "0" and "2" of which only "0" is inside 0..1.
  EXPECT_EQ(paths, (std::vector<std::string>{"/n/a.wav", ""}));
  // Only the list file itself is in the folder: the new version replaced it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(BurnListFile, NewFileAndFailures) {
  arltest::TempDir dir;
  const std::string file = dir.file("new.blist");
  ASSERT_EQ(arl::WriteBurnListFile(file, {"/a.wav"}), 0);
  // No old text, so plain "\n" endings.
  EXPECT_EQ(Text(arltest::ReadBytes(file)), "[List]\n0=/a.wav\n");
  // The folder does not exist, so no temporary file can be made there.
  EXPECT_EQ(arl::WriteBurnListFile(dir.file("no/such/folder.blist"), {"/a.wav"}), 146);
  std::vector<std::string> paths;
  // A file that cannot be opened gives 1 and leaves `paths` as it was.
  EXPECT_EQ(arl::ReadBurnListFile(dir.file("missing.blist"), paths), 1);
}

}  // namespace
