/*
 * Tests ID3v1 reading and saving with 128-byte tags placed after fake audio in temporary files. A
 * local helper writes each field at its fixed offset, so the tests control the two comment bytes
 * that decide the version and the track. The tests cover version detection, fields cut at their
 * first zero, files that are untagged or too short, repeated saves and the genre table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ID3v1.h"
#include "TestSupport.h"

using namespace arl;
using Bytes = std::vector<uint8_t>;

namespace {

// Offsets: "TAG" at 0, title 3, blank-padded artist 33, album 63, year 93, comment 97, genre 127.
// Bytes 125 and 126 are set last, so they replace the last two comment bytes when the comment is
// 29 or 30 long. Texts are copied by strlen, so callers keep them within their fields.
Bytes Tag(const char* title, const char* comment30, uint8_t b125, uint8_t b126, uint8_t genre) {
  Bytes t(128, 0);
  std::memcpy(t.data(), "TAG", 3);
  std::memcpy(t.data() + 3, title, std::strlen(title));
  std::memcpy(t.data() + 33, "Artist  ", 8);
  std::memcpy(t.data() + 63, "Album", 5);
  std::memcpy(t.data() + 93, "1999", 4);
  std::memcpy(t.data() + 97, comment30, std::strlen(comment30));
  t[125] = b125;
  t[126] = b126;
  t[127] = genre;
  return t;
}

// The tag ends up as the last 128 bytes, after 500 bytes of 0xAB.
Bytes WithAudio(const Bytes& tag) {
  Bytes f(500 + tag.size(), 0xAB);
  std::copy(tag.begin(), tag.end(), f.begin() + 500);
  return f;
}

}  // namespace

TEST(Id3v1, VersionDetection) {
  struct Case {
    const char* name;
    Bytes tag;
    uint8_t version;
    const char* comment;
    uint8_t track;
  };
  const char* full = "abcdefghijklmnopqrstuvwxyz0123";  // 30 non-blank characters
  // The cases expect VersionID 2 and a track when byte 125 is zero or blank and byte 126 is
  // neither, with the comment then limited to 28 bytes. Otherwise VersionID is 1, the track is 0
  // and both bytes stay in the comment.
  const std::vector<Case> cases = {
      {"v10 full comment", Tag("T", full, static_cast<uint8_t>(full[28]), static_cast<uint8_t>(full[29]), 17), 1, full, 0},
      {"v11 zero + track", Tag("T", "short", 0, 9, 17), 2, "short", 9},
      {"blank + letter", [&] { Bytes t = Tag("T", "abcdefghijklmnopqrstuvwxyzAB", ' ', 'Q', 17); return t; }(), 2,
       "abcdefghijklmnopqrstuvwxyzAB", 'Q'},
      {"zero + zero", Tag("T", "c", 0, 0, 17), 1, "c", 0},
      {"blank + blank", Tag("T", "c", ' ', ' ', 17), 1, "c", 0},
  };
  arltest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir.file("a.mp3");
    arltest::WriteBytes(path, WithAudio(c.tag));
    TID3v1 t;
    ASSERT_TRUE(t.ReadFromFile(path));
    EXPECT_TRUE(t.Exists);
    EXPECT_EQ(t.VersionID, c.version);
    EXPECT_EQ(t.Comment, c.comment);
    EXPECT_EQ(t.Track, c.track);
    EXPECT_EQ(t.Artist, "Artist");
    EXPECT_EQ(t.Year, "1999");
    EXPECT_EQ(t.GenreID, 17);
    EXPECT_EQ(t.GetGenre(), "Rock");
  }
}

// A field ends at its first zero: bytes after it are left-overs of an earlier, longer text.
TEST(Id3v1, FieldsEndAtTheirFirstZero) {
  Bytes tag = Tag("Short", "note", 0, 4, 17);
  std::memcpy(tag.data() + 3 + 6, "garbage", 7);        // title "Short\0garbage"
  std::memcpy(tag.data() + 33 + 7, "\0old artist", 11);  // artist "Artist \0\0old artist"
  std::memcpy(tag.data() + 63 + 6, "junk", 4);           // album "Album\0junk"
  std::memcpy(tag.data() + 97 + 5, "rest", 4);           // comment "note\0rest"
  arltest::TempDir dir;
  arltest::WriteBytes(dir.file("a.mp3"), WithAudio(tag));
  TID3v1 t;
  ASSERT_TRUE(t.ReadFromFile(dir.file("a.mp3")));
  EXPECT_EQ(t.Title, "Short");
  EXPECT_EQ(t.Artist, "Artist");
  EXPECT_EQ(t.Album, "Album");
  EXPECT_EQ(t.Comment, "note");
  EXPECT_EQ(t.Track, 4);
}

TEST(Id3v1, FileWithoutTagAndShortFile) {
  arltest::TempDir dir;
  const auto plain = dir.file("plain.mp3");
  arltest::WriteBytes(plain, Bytes(300, 1));
  TID3v1 t;
  t.Title = "stale";
  // A file without "TAG" still reads successfully, but it clears earlier values: the stale title
  // empties and GenreID returns to 255.
  EXPECT_TRUE(t.ReadFromFile(plain));
  EXPECT_FALSE(t.Exists);
  EXPECT_EQ(t.Title, "");
  EXPECT_EQ(t.GenreID, 255);

  const auto shortFile = dir.file("short.mp3");
  const Bytes tiny(100, 7);
  arltest::WriteBytes(shortFile, tiny);
  // 100 bytes cannot hold a 128-byte tag: reading fails, and saving fails without changing the
  // file.
  EXPECT_FALSE(t.ReadFromFile(shortFile));
  t.SetTitle("x");
  EXPECT_FALSE(t.SaveToFile(shortFile));
  EXPECT_EQ(arltest::ReadBytes(shortFile), tiny);
  EXPECT_FALSE(t.ReadFromFile(dir.file("missing.mp3")));
}

TEST(Id3v1, SaveTwiceLeavesOneTagAndTruncatesCommentForTrack) {
  arltest::TempDir dir;
  const auto path = dir.file("s.mp3");
  const Bytes audio(1000, 0x55);
  arltest::WriteBytes(path, audio);
  TID3v1 t;
  t.SetTitle("A title that is much longer than thirty characters   ");
  t.SetArtist("Someone\t\n");
  t.SetYear("20245");
  t.SetComment("abcdefghijklmnopqrstuvwxyz0123");
  t.SetGenreID(147);
  ASSERT_TRUE(t.SaveToFile(path));
  t.SetTrack(12);
  // The second save replaces the first tag instead of adding one, so the file is exactly 128 bytes
  // longer than the audio.
  ASSERT_TRUE(t.SaveToFile(path));
  const Bytes file = arltest::ReadBytes(path);
  ASSERT_EQ(file.size(), audio.size() + 128);
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), file.begin()));
  EXPECT_EQ(std::string(file.begin() + 1000, file.begin() + 1003), "TAG");

  TID3v1 back;
  ASSERT_TRUE(back.ReadFromFile(path));
  EXPECT_TRUE(back.Exists);
  EXPECT_EQ(back.VersionID, 2);
  // The title keeps 30 characters, the year 4, and the artist loses its trailing tab and newline.
  // The comment gives up its last two characters to the track.
  EXPECT_EQ(back.Title, "A title that is much longer th");
  EXPECT_EQ(back.Artist, "Someone");
  EXPECT_EQ(back.Year, "2024");
  EXPECT_EQ(back.Comment, "abcdefghijklmnopqrstuvwxyz01");
  EXPECT_EQ(back.Track, 12);
  EXPECT_EQ(back.GetGenre(), "Synthpop");
}

TEST(Id3v1, GenreTable) {
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {0, "Blues"}, {17, "Rock"}, {67, "Psychadelic"}, {79, "Hard Rock"}, {80, "Folk"}, {85, "Bebob"},
      {92, "Progessive Rock"}, {123, "A capella"}, {147, "Synthpop"}, {148, ""}, {255, ""}};
  for (const auto& [index, name] : cases) EXPECT_EQ(Id3v1GenreName(index), name) << index;
  // Indices 0 to 147 all have names; 148 and 255 give the empty string.
  for (unsigned i = 0; i < 148; ++i) EXPECT_FALSE(Id3v1GenreName(i).empty()) << i;
  TID3v1 t;
  EXPECT_EQ(t.GetGenre(), "");
}
