/*
 * Tests the ID3v2 reader and writer. Local helpers build raw tags byte by byte: frames in the
 * layouts of versions 2, 3 and 4, a header whose size is written in 7-bit groups, and a non-zero
 * audio pattern after the tag. Read tests pass these buffers to ReadFromBuffer and check text
 * decoding, field fallbacks and header edge cases. Write tests save to temporary files, read the
 * result back, and check the tag size, the choice between in-place and full rewrite, and that the
 * audio after the tag is unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "ID3v1.h"
#include "ID3v2.h"
#include "TestSupport.h"

using namespace arl;
using Bytes = std::vector<uint8_t>;

namespace {

// Writes four bytes of 7 bits each, most significant first; 300 = 2 * 128 + 44 becomes 0, 0, 2,
// 44. Values of 2^28 or more lose their top bits.
void Put7Bit(Bytes& out, uint32_t v) {
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((v >> shift) & 0x7F));
}

// A frame of version 3 (plain size) or 4 (7-bit size) or 2 (3-character id, 3-byte size).
Bytes Frame(int version, const std::string& id, const Bytes& body) {
  Bytes f(id.begin(), id.end());
  const auto n = static_cast<uint32_t>(body.size());
  if (version == 2) {
    f.insert(f.end(), {static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  } else {
    if (version == 4) {
      Put7Bit(f, n);
    } else {
      f.insert(f.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                         static_cast<uint8_t>(n)});
    }
    // Versions 3 and 4 add two zero flag bytes after the size; version 2 frames have none.
    f.insert(f.end(), {0, 0});
  }
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

// A text frame body: the encoding byte followed by the raw bytes of s, with no terminator.
Bytes Text(uint8_t encoding, const std::string& s) {
  Bytes b{encoding};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}

// The size field covers frames plus zero padding but not the 10 header bytes, so the whole tag is
// that field plus 10.
Bytes Tag(int version, const std::vector<Bytes>& frames, uint32_t padding = 20, uint8_t flags = 0) {
  Bytes body;
  for (const auto& f : frames) body.insert(body.end(), f.begin(), f.end());
  body.resize(body.size() + padding, 0);
  Bytes t{'I', 'D', '3', static_cast<uint8_t>(version), 0, flags};
  Put7Bit(t, static_cast<uint32_t>(body.size()));
  t.insert(t.end(), body.begin(), body.end());
  return t;
}

Bytes Audio(std::size_t n) {
  Bytes a(n);
  // Values run down from 0xFF and repeat every 251 bytes, so the lowest is 0x05 and none is zero.
  for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<uint8_t>(0xFF - i % 251);
  return a;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TID3v2 Parse(const Bytes& b) {
  TID3v2 t;
  // A failed read fails the current test, but the tag is still returned so later checks run.
  EXPECT_TRUE(t.ReadFromBuffer(b.data(), b.size()));
  return t;
}

}  // namespace

TEST(Id3v2Read, Utf16TitleIsReadBeforeTheGroupingFallback) {
  Bytes utf16{1, 0xFF, 0xFE, 'X', 0, 'Y', 0};
  // TIT1 follows TIT2 here, yet the title read is the UTF-16 one from TIT2.
  const TID3v2 t = Parse(Cat(Tag(3, {Frame(3, "TIT2", utf16), Frame(3, "TIT1", Text(0, "Grouping"))}), Audio(50)));
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.VersionID, 3);
  EXPECT_EQ(t.Title, "XY");
}

// Every text frame is read by its encoding byte; texts come out as UTF-8.
TEST(Id3v2Read, EveryTextEncoding) {
  struct Case {
    const char* name;
    int version;
    Bytes body;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"ISO-8859-1", 3, {0, 'C', 0xE9, 'l', 'i', 'n', 'e'}, "C\xC3\xA9line"},
      {"UTF-16 little-endian BOM", 3, {1, 0xFF, 0xFE, 0x1F, 0x04, 0x40, 0x04, 0x38, 0x04}, "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"UTF-16 big-endian BOM", 3, {1, 0xFE, 0xFF, 0x04, 0x1F, 0x04, 0x40}, "\xD0\x9F\xD1\x80"},
      {"UTF-16 terminated", 3, {1, 0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0}, "A"},
      {"UTF-16 surrogate pair", 3, {1, 0xFF, 0xFE, 0x3D, 0xD8, 0xB5, 0xDC}, "\xF0\x9F\x92\xB5"},
      {"UTF-16BE", 4, {2, 0x65, 0xE5, 0x67, 0x2C}, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"UTF-8", 4, {3, 'Z', 0xC3, 0xBC, 'r', 'i', 'c', 'h'}, "Z\xC3\xBCrich"},
      {"UTF-8 invalid byte", 4, {3, 'a', 0xFF, 'b'}, "a\xEF\xBF\xBD" "b"},
      {"UTF-8 first of several values", 4, {3, 'O', 'n', 'e', 0, 'T', 'w', 'o'}, "One"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each body goes into a single TIT2 frame. Encoding 1 follows its byte-order mark and encoding
    // 2 is big-endian without one. Text stops at the first terminator of its encoding: one zero
    // byte, or two for UTF-16.
    EXPECT_EQ(Parse(Cat(Tag(c.version, {Frame(c.version, "TIT2", c.body)}), Audio(20))).Title, c.expected);
  }
  // A comment's and a link's description end by their encoding's terminator.
  const Bytes comm{1, 'e', 'n', 'g', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 0xAC, 0x20, '5', 0};
  // After a UTF-16 description and its two-zero terminator, the link is read as the plain single
  // bytes that follow.
  const Bytes wxxx{1, 0xFF, 0xFE, 'h', 0, 0, 0, 'h', 't', 't', 'p', ':', '/', '/', 'x'};
  const TID3v2 t = Parse(Cat(Tag(3, {Frame(3, "COMM", comm), Frame(3, "WXXX", wxxx)}), Audio(20)));
  EXPECT_EQ(t.Comment, "\xE2\x82\xAC" "5");
  EXPECT_EQ(t.Link, "http://x");
}

TEST(Id3v2Read, LongCommentIsCutAndLaterTitleStillFound) {
  // Encoding 0, "eng", the zero of an empty description and 295 text bytes make 300. Frame bytes 4
  // to 7 below hold 300 in 7-bit groups.
  Bytes comm{0, 'e', 'n', 'g', 0};
  const std::string text(295, 'c');
  comm.insert(comm.end(), text.begin(), text.end());
  ASSERT_EQ(comm.size(), 300u);
  const Bytes frame = Frame(4, "COMM", comm);
  EXPECT_EQ(frame[4], 0);
  EXPECT_EQ(frame[5], 0);
  EXPECT_EQ(frame[6], 2);
  EXPECT_EQ(frame[7], 44);
  // Only 250 bytes of the COMM frame are read, but the walk steps over all 300, so the TIT2 after
  // it is still found.
  const TID3v2 t = Parse(Cat(Tag(4, {frame, Frame(4, "TIT2", Text(0, "After"))}), Audio(10)));
  EXPECT_EQ(t.Title, "After");
  EXPECT_EQ(t.Comment, std::string(245, 'c'));  // 250 bytes minus encoding, language and terminator
}

TEST(Id3v2Read, ExtendedHeaderStopsTheWalk) {
  Bytes ext{0, 0, 0, 6, 0, 0};
  Bytes frames = Cat(ext, Frame(3, "TIT2", Text(0, "Hidden")));
  Bytes tag{'I', 'D', '3', 3, 0, 0x40};
  // The size counts the 6-byte extended header, the frame and the 10 padding bytes appended next.
  // The test expects no frame to be read, yet Size still spans the whole tag including its header.
  Put7Bit(tag, static_cast<uint32_t>(frames.size() + 10));
  tag = Cat(Cat(tag, frames), Bytes(10, 0));
  const TID3v2 t = Parse(Cat(tag, Audio(10)));
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.Title, "");
  EXPECT_EQ(t.Size, static_cast<int64_t>(tag.size()));
}

TEST(Id3v2Read, FieldRules) {
  struct Case {
    const char* name;
    int version;
    std::vector<Bytes> frames;
    // Selects the TID3v2 member that each case checks, read through t.*(c.field).
    std::string TID3v2::*field;
    std::string expected;
  };
  Bytes commDesc{0, 'e', 'n', 'g', 'd', 'e', 's', 'c', 0, ' ', 'N', 'i', 'c', 'e', ' '};
  Bytes wxxx{0, 'h', 'o', 'm', 'e', 0, 'h', 't', 't', 'p', ':', '/', '/', 'x'};
  // The genre keeps the name after "(17)", and the number alone gives an empty genre. The COMM
  // description "desc" is skipped and the text is trimmed. Dates keep their first four characters.
  // When a field comes twice, the later frame wins; TYER also follows TDRC here.
  const std::vector<Case> cases = {
      {"genre with number and name", 3, {Frame(3, "TCON", Text(0, "(17)Rock"))}, &TID3v2::Genre, "Rock"},
      {"genre number only", 3, {Frame(3, "TCON", Text(0, "(17)"))}, &TID3v2::Genre, ""},
      {"comment with description", 3, {Frame(3, "COMM", commDesc)}, &TID3v2::Comment, "Nice"},
      {"link", 3, {Frame(3, "WXXX", wxxx)}, &TID3v2::Link, "http://x"},
      {"year from TDRC", 4, {Frame(4, "TDRC", Text(0, "2004-05-06"))}, &TID3v2::Year, "2004"},
      {"TYER wins over TDRC", 4, {Frame(4, "TDRC", Text(0, "2004")), Frame(4, "TYER", Text(0, "1999"))}, &TID3v2::Year,
       "1999"},
      {"later frame wins", 3, {Frame(3, "TALB", Text(0, "One")), Frame(3, "TALB", Text(0, "Two"))}, &TID3v2::Album, "Two"},
      {"artist fallback TOPE", 3, {Frame(3, "TOPE", Text(0, "Orig"))}, &TID3v2::Artist, "Orig"},
      {"album fallback TOAL", 3, {Frame(3, "TOAL", Text(0, "OrigAlbum"))}, &TID3v2::Album, "OrigAlbum"},
      {"composer trimmed", 3, {Frame(3, "TCOM", Text(0, "  Bach \t"))}, &TID3v2::Composer, "Bach"},
      {"encoder", 3, {Frame(3, "TENC", Text(0, "enc"))}, &TID3v2::Encoder, "enc"},
      {"copyright", 3, {Frame(3, "TCOP", Text(0, "(c)"))}, &TID3v2::Copyright, "(c)"},
      {"language", 3, {Frame(3, "TLAN", Text(0, "eng"))}, &TID3v2::Language, "eng"},
      {"v2.2 title", 2, {Frame(2, "TT2", Text(0, "Old"))}, &TID3v2::Title, "Old"},
      {"v2.2 year fallback TOR", 2, {Frame(2, "TOR", Text(0, "19871231"))}, &TID3v2::Year, "1987"},
      {"v2.2 artist fallback TOA", 2, {Frame(2, "TOA", Text(0, "Oa"))}, &TID3v2::Artist, "Oa"},
      {"utf8 read", 4, {Frame(4, "TIT2", Text(3, "Utf"))}, &TID3v2::Title, "Utf"},
      {"unknown frame skipped", 3, {Frame(3, "TXXX", Text(0, "x")), Frame(3, "TIT2", Text(0, "T"))}, &TID3v2::Title, "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TID3v2 t = Parse(Cat(Tag(c.version, c.frames), Audio(20)));
    EXPECT_EQ(t.*(c.field), c.expected);
  }
}

TEST(Id3v2Read, TrackNumbers) {
  // Leading digits before "/" count, and any other first character gives 0. "300" comes back as
  // 44, which is 300 - 256.
  const std::vector<std::pair<std::string, int>> cases = {{"7/12", 7}, {"A5", 0}, {"12", 12}, {"", 0}, {"300", 44}, {"/5", 0}};
  for (const auto& [text, track] : cases) {
    const TID3v2 t = Parse(Cat(Tag(3, {Frame(3, "TRCK", Text(0, text))}), Audio(5)));
    EXPECT_EQ(t.Track, track) << text;
  }
}

TEST(Id3v2Read, HeaderCases) {
  TID3v2 t;
  const Bytes nine(9, 'I');
  // Nine bytes cannot hold the 10-byte header, so reading fails. A buffer not starting with "ID3"
  // reads fine with Exists false.
  EXPECT_FALSE(t.ReadFromBuffer(nine.data(), nine.size()));
  const Bytes noTag = Audio(100);
  EXPECT_TRUE(t.ReadFromBuffer(noTag.data(), noTag.size()));
  EXPECT_FALSE(t.Exists);
  // A size larger than the file is taken as 0: exists, nothing read.
  Bytes big = Tag(3, {Frame(3, "TIT2", Text(0, "Big"))});
  // Byte 6 is the top 7-bit group of the size. 0x7F there alone is 0x7F << 21 = 266,338,304 bytes,
  // far beyond the buffer.
  big[6] = 0x7F;
  t = Parse(big);
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.Size, 0);
  EXPECT_EQ(t.Title, "");
  // Version 5 is not walked.
  t = Parse(Tag(5, {Frame(3, "TIT2", Text(0, "Five"))}));
  EXPECT_TRUE(t.Exists);
  EXPECT_EQ(t.Title, "");
  // The footer flag adds 10 bytes to the size.
  Bytes footer = Cat(Tag(4, {Frame(4, "TIT2", Text(0, "F"))}, 0, 0x10), Bytes{'3', 'D', 'I', 4, 0, 0x10, 0, 0, 0, 0});
  t = Parse(footer);
  EXPECT_EQ(t.Size, static_cast<int64_t>(footer.size()));
  EXPECT_EQ(t.Title, "F");
  EXPECT_FALSE(t.ReadFromFile("/nonexistent/x.mp3"));
}

namespace {

// Sets every field that ExpectSameFields compares, with blanks around the title.
TID3v2 SampleTag() {
  TID3v2 t;
  t.SetTitle("  Title ");
  t.SetArtist("Artist");
  t.SetAlbum("Album");
  t.SetTrack(7);
  t.SetYear("2001");
  t.SetGenre("Rock");
  t.SetComment("Comment text");
  t.SetComposer("Composer");
  t.SetCopyright("Copyright");
  t.SetLanguage("eng");
  t.SetLink("http://example.org/");
  return t;
}

// Compares eleven fields; Encoder is not among them.
void ExpectSameFields(const TID3v2& a, const TID3v2& b) {
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Artist, b.Artist);
  EXPECT_EQ(a.Album, b.Album);
  EXPECT_EQ(a.Track, b.Track);
  EXPECT_EQ(a.Year, b.Year);
  EXPECT_EQ(a.Genre, b.Genre);
  EXPECT_EQ(a.Comment, b.Comment);
  EXPECT_EQ(a.Composer, b.Composer);
  EXPECT_EQ(a.Copyright, b.Copyright);
  EXPECT_EQ(a.Language, b.Language);
  EXPECT_EQ(a.Link, b.Link);
}

}  // namespace

TEST(Id3v2Write, BuildsTheExactTag) {
  TID3v2 t;
  t.SetTitle("Hi");
  t.SetComment("C");
  bool rewrite = false;
  // The tag is built in memory and never written to a file. The rewrite flag comes back set, and
  // the layout is version 3 with plain 4-byte frame sizes. COMM holds encoding 0, "eng", an empty
  // description's zero and "C".
  const Bytes tag = t.BuildTag(false, 0, &rewrite);
  EXPECT_TRUE(rewrite);
  ASSERT_EQ(tag.size(), 4096u);
  // frames: 10 + (2 + 11) + (5 + 11) = 39 bytes; size field 4086 = 0x1F 0x76 in 7-bit groups
  const Bytes expectedStart = {'I', 'D', '3', 3, 0, 0, 0, 0, 0x1F, 0x76,
                               'T', 'I', 'T', '2', 0, 0, 0, 3, 0, 0, 0, 'H', 'i',
                               'C', 'O', 'M', 'M', 0, 0, 0, 6, 0, 0, 0, 'e', 'n', 'g', 0, 'C'};
  EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), tag.begin()));
  EXPECT_TRUE(std::all_of(tag.begin() + static_cast<long>(expectedStart.size()), tag.end(), [](uint8_t b) { return b == 0; }));
  ExpectSameFields(Parse(tag), t);
}

TEST(Id3v2Write, FileWithoutTagGains4096BytesInFront) {
  arltest::TempDir dir;
  const auto path = dir.file("a.mp3");
  const Bytes audio = Audio(10000);
  arltest::WriteBytes(path, audio);
  const TID3v2 t = SampleTag();
  // Saving through a copy keeps t unchanged for the comparison below.
  ASSERT_TRUE(TID3v2(t).SaveToFile(path));
  const Bytes file = arltest::ReadBytes(path);
  // An untagged file gets a 4096-byte tag in front, with the audio moved behind it byte for byte.
  ASSERT_EQ(file.size(), 4096 + audio.size());
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), file.begin() + 4096));
  TID3v2 back;
  ASSERT_TRUE(back.ReadFromFile(path));
  EXPECT_EQ(back.Size, 4096);
  EXPECT_EQ(back.VersionID, 3);
  ExpectSameFields(back, t);
  EXPECT_FALSE(std::filesystem::exists(path + "~"));
}

TEST(Id3v2Write, InPlaceVersusRewrite) {
  struct Case {
    uint32_t oldTagSize;
    std::size_t expectedTagSize;
  };
  // 2048: overwritten in place; 5000: replaced by a 4096-byte tag (file shrinks by 904).
  for (const Case c : {Case{2048, 2048}, Case{5000, 4096}}) {
    SCOPED_TRACE(c.oldTagSize);
    arltest::TempDir dir;
    const auto path = dir.file("a.mp3");
    // Padding is the target size minus the header (10), TIT2 (10 + 4) and TXXX (10 + 6), so the
    // old tag is exactly oldTagSize bytes.
    const Bytes oldTag = Tag(3, {Frame(3, "TIT2", Text(0, "Old")), Frame(3, "TXXX", Text(0, "keep?"))},
                             c.oldTagSize - 10 - 10 - 4 - 10 - 6);
    ASSERT_EQ(oldTag.size(), c.oldTagSize);
    const Bytes audio = Audio(3000);
    arltest::WriteBytes(path, Cat(oldTag, audio));
    TID3v2 t;
    t.SetTitle(std::string(279, 'x'));  // header + one frame = 300 bytes
    ASSERT_TRUE(t.SaveToFile(path));
    const Bytes file = arltest::ReadBytes(path);
    ASSERT_EQ(file.size(), c.expectedTagSize + audio.size());
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), file.begin() + static_cast<long>(c.expectedTagSize)));
    TID3v2 back;
    ASSERT_TRUE(back.ReadFromFile(path));
    EXPECT_EQ(back.Size, static_cast<int64_t>(c.expectedTagSize));
    EXPECT_EQ(back.Title, t.Title.substr(0, 249));  // a frame is read up to 250 bytes
    // Padding after the 300 bytes of header and frame.
    EXPECT_TRUE(std::all_of(file.begin() + 300, file.begin() + static_cast<long>(c.expectedTagSize),
                            [](uint8_t b) { return b == 0; }));
  }
}

TEST(Id3v2Write, OversizedFramesGetATagOfTheirSize) {
  arltest::TempDir dir;
  const auto path = dir.file("a.mp3");
  const Bytes audio = Audio(100);
  arltest::WriteBytes(path, audio);
  TID3v2 t;
  t.SetComment(std::string(5000, 'c'));
  t.SetTitle("T");
  ASSERT_TRUE(t.SaveToFile(path));
  const Bytes file = arltest::ReadBytes(path);
  // TIT2 is 10 header bytes plus encoding and "T". COMM is 10 plus encoding, "eng", the
  // description's zero and 5000 characters. No padding is added once the frames exceed 4096.
  const std::size_t tagBytes = 10 + (1 + 11) + (5004 + 11);
  ASSERT_EQ(file.size(), tagBytes + audio.size());
  // Joins the four 7-bit groups of the header size, which excludes the header's own 10 bytes.
  const uint32_t field = (file[6] << 21) | (file[7] << 14) | (file[8] << 7) | file[9];
  EXPECT_EQ(field + 10, tagBytes);
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), file.begin() + static_cast<long>(tagBytes)));
  TID3v2 back;
  ASSERT_TRUE(back.ReadFromFile(path));
  EXPECT_EQ(back.Title, "T");
  EXPECT_EQ(back.Size, static_cast<int64_t>(tagBytes));
  // Saved again: the tag is larger than 4096, so it is rewritten at its own size again.
  ASSERT_TRUE(t.SaveToFile(path));
  EXPECT_EQ(arltest::ReadBytes(path).size(), tagBytes + audio.size());
}

TEST(Id3v2Write, FailedRewriteLeavesTheOriginal) {
  arltest::TempDir dir;
  const auto path = dir.file("a.mp3");
  const Bytes audio = Audio(777);
  arltest::WriteBytes(path, audio);
  // Something that is not ours already holds the "~" name: the new file cannot be made.
  std::filesystem::create_directory(path + "~");
  arltest::WriteBytes(path + "~/keep", Bytes{1});
  TID3v2 t = SampleTag();
  // An untagged file needs a full rewrite. Here it is expected to fail, leaving both the original
  // bytes and the blocking directory untouched.
  EXPECT_FALSE(t.SaveToFile(path));
  EXPECT_EQ(arltest::ReadBytes(path), audio);
  EXPECT_TRUE(std::filesystem::exists(path + "~/keep"));
  std::filesystem::remove_all(path + "~");
  // A missing file is neither created nor tagged.
  EXPECT_FALSE(t.SaveToFile(dir.file("missing.mp3")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.mp3~")));
  // After a good save no "~" file is left behind.
  ASSERT_TRUE(t.SaveToFile(path));
  EXPECT_FALSE(std::filesystem::exists(path + "~"));
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), arltest::ReadBytes(path).begin() + 4096));
}

TEST(Id3v2Write, ReadOnlyFileIsMadeWritable) {
  arltest::TempDir dir;
  const auto path = dir.file("ro.mp3");
  // The existing tag is 2010 bytes: a header and 2000 bytes of padding, with no frames.
  arltest::WriteBytes(path, Cat(Tag(3, {}, 2000), Audio(10)));
  ::chmod(path.c_str(), 0444);
  TID3v2 t = SampleTag();
  ASSERT_TRUE(t.SaveToFile(path));
  TID3v2 back;
  ASSERT_TRUE(back.ReadFromFile(path));
  ExpectSameFields(back, t);
}

TEST(Id3v2, ConversionFromId3v1) {
  TID3v1 v1;
  v1.SetTitle("T1 ");
  v1.SetArtist("A1");
  v1.SetAlbum("Al1");
  v1.SetYear("1980");
  v1.SetComment("C1");
  v1.SetTrack(4);
  v1.SetGenreID(17);
  // Text fields lose trailing blanks, and genre 17 becomes its name.
  const TID3v2 t = Id3v2FromId3v1(v1);
  EXPECT_EQ(t.Title, "T1");
  EXPECT_EQ(t.Artist, "A1");
  EXPECT_EQ(t.Album, "Al1");
  EXPECT_EQ(t.Year, "1980");
  EXPECT_EQ(t.Comment, "C1");
  EXPECT_EQ(t.Track, 4);
  EXPECT_EQ(t.Genre, "Rock");
  v1.SetGenreID(255);
  // Genre 255 has no name, so the genre comes out empty.
  EXPECT_EQ(Id3v2FromId3v1(v1).Genre, "");
}
