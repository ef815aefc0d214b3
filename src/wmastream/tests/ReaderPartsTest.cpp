// The library's inner parts: the file stream (single files and list files), the header texts
// and the reader's range.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FileReadStream.h"
#include "TestSupport.h"
#include "TextField.h"
#include "WaveWriter.h"
#include "WmaReader.h"
#include "WmaTestFiles.h"

namespace {

using arltest::TempDir;
using wmastream::FileReadStream;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string ReadAll(FileReadStream& s) {
  std::string out;
  uint8_t buffer[3];
  int64_t got = 0;
  while ((got = s.Read(buffer, sizeof buffer)) > 0) out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(got));
  return out;
}

// Each step seeks, checks the returned position, reads two bytes and then seeks back to that
// position. The next SEEK_CUR step therefore counts from the position the previous step reached,
// not from where its read left off.
TEST(FileReadStream, SeekOriginsAndClamp) {
  TempDir dir;
  arltest::WriteBytes(dir.file("f"), Bytes("0123456789"));
  FileReadStream s;
  ASSERT_EQ(s.Open(dir.file("f")), FileReadStream::OpenResult::kOk);
  EXPECT_EQ(s.Size(), 10);
  struct Step {
    int64_t offset;
    int whence;
    int64_t position;
    std::string next;  // what two bytes read from there give
  };
  // Trace of the table: 3 from the start gives 3. Plus 2 from there gives 5. Minus 3 from the end
  // of 10 bytes gives 7. Seeking 25 past the start clamps to 10. Minus 1 from that 10 gives 9, and
  // only "9" remains to read. Targets before the start and the unknown origin 7 all return -1.
  const Step steps[] = {
      {3, SEEK_SET, 3, "34"},  {2, SEEK_CUR, 5, "56"},  {-3, SEEK_END, 7, "78"},
      {0, SEEK_END, 10, ""},   {25, SEEK_SET, 10, ""},   {-1, SEEK_CUR, 9, "9"},
      {-11, SEEK_END, -1, ""}, {-1, SEEK_SET, -1, ""},  {0, 7, -1, ""},
  };
  for (const Step& step : steps) {
    const int64_t before = s.Position();
    EXPECT_EQ(s.Seek(step.offset, step.whence), step.position) << step.offset << "/" << step.whence;
    // A refused seek must leave the position where it was, so there is nothing to read or restore.
    if (step.position < 0) {
      EXPECT_EQ(s.Position(), before);
      continue;
    }
    uint8_t two[2];
    const int64_t got = s.Read(two, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(two), static_cast<size_t>(got)), step.next);
    // Read moved the position on by up to two bytes; returning to the step's position keeps the
    // following relative seek predictable.
    s.Seek(step.position, SEEK_SET);
  }
}

// The first listed file counts in full. Each later file adds only its bytes past the first file's
// length, here 6: b adds "part2", c (4 bytes) adds nothing, d adds "-end". That gives 6+5+0+4 =
// 15. Both "\n" and "\r\n" separate lines.
TEST(FileReadStream, ListFileJoinsFilesAfterTheFirstFilesLength) {
  TempDir dir;
  arltest::WriteBytes(dir.file("a"), Bytes("HEAD01"));
  arltest::WriteBytes(dir.file("b"), Bytes("HEAD01part2"));
  arltest::WriteBytes(dir.file("c"), Bytes("HEAD"));  // shorter than the first: adds nothing
  arltest::WriteBytes(dir.file("d"), Bytes("xxxxxx-end"));
  arltest::WriteBytes(dir.file("list"), Bytes(dir.file("a") + "\n" + dir.file("b") + "\r\n" + dir.file("c") +
                                              "\n" + dir.file("d")));
  FileReadStream s;
  // A leading "@" makes Open treat the path as a list of files rather than a single file.
  ASSERT_EQ(s.Open("@" + dir.file("list")), FileReadStream::OpenResult::kOk);
  EXPECT_EQ(s.Size(), 15);
  EXPECT_EQ(ReadAll(s), "HEAD01part2-end");
  // 15 - 9 = 6, the first byte taken from b, so this read crosses from b's part into d's part.
  s.Seek(-9, SEEK_END);
  EXPECT_EQ(ReadAll(s), "part2-end");
}

// A missing file, a folder or an empty path fail as files. A missing list, a 300-character line or
// a list of only blank lines fail as list files. A readable list naming a missing member reports
// kFileFailed, not kListFileFailed.
TEST(FileReadStream, OpenFailures) {
  TempDir dir;
  arltest::WriteBytes(dir.file("a"), Bytes("abc"));
  arltest::WriteBytes(dir.file("list"), Bytes(dir.file("a") + "\n" + dir.file("missing") + "\n"));
  arltest::WriteBytes(dir.file("long"), Bytes(std::string(300, 'x') + "\n"));
  arltest::WriteBytes(dir.file("blank"), Bytes("\n\n"));
  FileReadStream s;
  EXPECT_EQ(s.Open(dir.file("missing")), FileReadStream::OpenResult::kFileFailed);
  EXPECT_EQ(s.Open(dir.path().string()), FileReadStream::OpenResult::kFileFailed);
  EXPECT_EQ(s.Open(""), FileReadStream::OpenResult::kFileFailed);
  EXPECT_EQ(s.Open("@" + dir.file("nolist")), FileReadStream::OpenResult::kListFileFailed);
  EXPECT_EQ(s.Open("@" + dir.file("list")), FileReadStream::OpenResult::kFileFailed);
  EXPECT_EQ(s.Open("@" + dir.file("long")), FileReadStream::OpenResult::kListFileFailed);
  EXPECT_EQ(s.Open("@" + dir.file("blank")), FileReadStream::OpenResult::kListFileFailed);
}

TEST(TextField, TruncatesAtACharacterBoundaryAndFillsWithZeroCharacters) {
  struct Case {
    std::u16string text;
    size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {u"abc", 8, "abc"},
      {u"abcdefgh", 5, "abcd"},
      {u"ab\u00e9", 4, "ab"},                  // é is two bytes; only one would fit
      {u"ab\u00e9", 5, "ab\xc3\xa9"},
      {u"a\u20ac", 4, "a"},                    // € is three bytes
      {u"\U0001F3B5x", 6, "\xf0\x9f\x8e\xb5x"},  // a surrogate pair becomes four bytes
      {u"\U0001F3B5", 4, ""},
      {std::u16string(1, u'\xd800') + u"z", 8, "\xef\xbf\xbdz"},  // unpaired surrogate
  };
  for (const Case& c : cases) {
    // Prefilling with 'X' makes any byte FillTextField leaves untouched show up in the checks
    // below.
    std::vector<char> field(c.size, 'X');
    wmastream::FillTextField(field.data(), field.size(), wmastream::Utf16ToUtf8(c.text));
    EXPECT_EQ(std::string(field.data()), c.expected);
    // Every byte after the terminator must be the character '0', not a zero byte.
    for (size_t i = c.expected.size() + 1; i < field.size(); ++i) EXPECT_EQ(field[i], '0');
  }
}

// Start and end go to Open in units of 1/10000 ms; an end of 0 means the end of the file. With a 4
// s mono tone at 44100 Hz, 2500-0 leaves 1.5 s = 66150 frames. The case 3000-1000, whose end is
// before its start, expects the remaining 1 s. The 2048-frame tolerance absorbs the decoder's
// block granularity.
TEST(WmaReader, RangeDeliversOnlyThePartAsked) {
  TempDir dir;
  const std::string wma = dir.file("in.wma");
  wmatest::MakeWma(wma, wmatest::ToneSpec{"wmav2", 1, 64, 4.0});
  struct Case {
    uint64_t startMs;
    uint64_t endMs;
    size_t frames;
  };
  const Case cases[] = {{0, 0, 4 * 44100}, {1000, 2000, 44100}, {0, 500, 22050}, {2500, 0, 66150}, {3000, 1000, 44100}};
  for (const Case& c : cases) {
    wmastream::WmaReader reader;
    ASSERT_TRUE(reader.Open(wma, c.startMs * 10000, c.endMs * 10000));
    size_t frames = 0;
    std::vector<uint8_t> block;
    while (reader.ReadSample(block) == wmastream::WmaReader::ReadResult::kSample) frames += block.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.frames), 2048.0) << c.startMs << "-" << c.endMs;
  }
}

}  // namespace

namespace {

// The format is 8 kHz, mono, 2-byte frames. Three data bytes give an odd-sized data chunk, so the
// finished file must carry a pad byte.
TEST(WaveWriter, SizesPaddingAndTheFourGigabyteLimit) {
  TempDir dir;
  wmastream::PcmFormat format;
  format.channels = 1;
  format.sampleRate = 8000;
  format.blockAlign = 2;
  format.avgBytesPerSec = 16000;
  wmastream::WaveWriter writer;
  ASSERT_TRUE(writer.Create(dir.file("w.wav"), format));
  const uint8_t bytes[3] = {1, 2, 3};
  ASSERT_TRUE(writer.Write(bytes, sizeof bytes));
  // More than the 32-bit sizes can describe is refused before anything is written.
  EXPECT_FALSE(writer.Write(bytes, static_cast<size_t>(wmastream::kMaxWaveData)));
  ASSERT_TRUE(writer.Finish());
  const std::vector<uint8_t> wav = arltest::ReadBytes(dir.file("w.wav"));
  ASSERT_EQ(wav.size(), 46u + 3 + 1);  // an odd chunk gets its pad byte
  // The RIFF size counts everything after its first 8 bytes, the pad byte included: 50 - 8 = 42.
  EXPECT_EQ(arltest::GetU32(wav, 4), wav.size() - 8);
  // The 46-byte header puts the data chunk's size at offset 42, and it records the 3 bytes
  // written, without the pad.
  EXPECT_EQ(arltest::GetU32(wav, 42), 3u);
  EXPECT_EQ(wav[49], 0);
}

}  // namespace
