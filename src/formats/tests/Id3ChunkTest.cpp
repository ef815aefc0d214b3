/*
 * Tests BuildId3ChunkData, WriteId3Chunk and ReadId3Chunk on WAV files built byte by byte with the
 * WaveBytes.h helpers in temporary folders. They check the file size, the RIFF size at offset 4,
 * the chunk order, the bytes around the tag, the tag read back and the frame count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ID3v2.h"
#include "WaveBytes.h"
#include "WaveFile.h"

using namespace arl;
using namespace formatstest;
using arltest::GetU32;

namespace {

// A tag with four fields set; only the title varies between the cases.
TID3v2 Sample(const std::string& title) {
  TID3v2 t;
  t.SetTitle(title);
  t.SetArtist("Artist");
  t.SetTrack(3);
  t.SetComment("Ripped");
  return t;
}

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Mono 8-bit 8000 Hz with 1001 data bytes, so block align is 1, there are 1001 frames and the data
// chunk is odd-sized. An optional chunk goes after "data".
Bytes SmallWave(const Bytes& extraChunkAfterData = {}) {
  std::vector<Bytes> chunks = {Chunk("fmt ", FmtBody(1, 1, 8000, 8, 18)), Chunk("data", Ramp(1001))};
  if (!extraChunkAfterData.empty()) chunks.push_back(extraChunkAfterData);
  return Riff(chunks);
}

}  // namespace

TEST(Id3Chunk, BuildMatchesASaveIntoAFileWithoutTag) {
  const TID3v2 t = Sample("Song");
  const Bytes built = BuildId3ChunkData(t);
  // For this tag the built chunk data is exactly 4096 bytes.
  ASSERT_EQ(built.size(), 4096u);
  arltest::TempDir dir;
  const auto path = dir.file("plain.bin");
  arltest::WriteBytes(path, Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'});
  ASSERT_TRUE(TID3v2(t).SaveToFile(path));
  const Bytes saved = arltest::ReadBytes(path);
  // 4096 tag bytes plus the ten original bytes, and the file must begin with the built bytes.
  ASSERT_EQ(saved.size(), 4106u);
  EXPECT_TRUE(std::equal(built.begin(), built.end(), saved.begin()));
}

TEST(Id3Chunk, SavingTwiceKeepsOneChunkAndGrowsRiffOnce) {
  arltest::TempDir dir;
  const auto path = dir.file("a.wav");
  const Bytes original = SmallWave();
  arltest::WriteBytes(path, original);
  ASSERT_EQ(WriteId3Chunk(path, BuildId3ChunkData(Sample("First"))), 0);
  const Bytes once = arltest::ReadBytes(path);
  // The first write appends an 8-byte header and 4096 bytes. The RIFF size grows by the same
  // amount and stays equal to the file size minus 8.
  ASSERT_EQ(once.size(), original.size() + 8 + 4096);
  EXPECT_EQ(GetU32(once, 4), GetU32(original, 4) + 8 + 4096);
  EXPECT_EQ(GetU32(once, 4), once.size() - 8);
  ASSERT_EQ(WriteId3Chunk(path, BuildId3ChunkData(Sample("Second"))), 0);
  const Bytes twice = arltest::ReadBytes(path);
  // The second write reuses the chunk, so the size is unchanged and everything after the RIFF
  // header still matches the original.
  ASSERT_EQ(twice.size(), once.size());
  EXPECT_EQ(GetU32(twice, 4), GetU32(once, 4));
  EXPECT_TRUE(std::equal(original.begin() + 8, original.end(), twice.begin() + 8));
  int id3Chunks = 0;
  for (const auto& [id, at] : ListChunks(twice)) id3Chunks += id == "id3 ";
  EXPECT_EQ(id3Chunks, 1);

  TID3v2 back;
  ASSERT_EQ(ReadId3Chunk(path, back), 0);
  EXPECT_TRUE(back.Exists);
  EXPECT_EQ(back.Title, "Second");
  EXPECT_EQ(back.Track, 3);
  EXPECT_EQ(back.Comment, "Ripped");
  EXPECT_EQ(back.Size, 4096);
  // The samples are untouched.
  uint32_t frames = 0;
  EXPECT_EQ(GetWaveFileInfo(path, &frames, nullptr), 0);
  EXPECT_EQ(frames, 1001u);
}

TEST(Id3Chunk, ForeignChunkSizesNeverOverwriteFollowingChunks) {
  // A LIST chunk after the tag whose bytes must come through unchanged, whether the tag chunk
  // stays in place or moves.
  const Bytes trailer = Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 4, 0, 0, 0, 'k', 'e', 'e', 'p'});
  // 600 is smaller than the new 4096-byte tag and must grow. 5001 is larger and odd, and must be
  // kept at its size, so the expected size is max(old, 4096).
  for (const uint32_t oldSize : {600u, 5001u}) {
    SCOPED_TRACE(oldSize);
    arltest::TempDir dir;
    const auto path = dir.file("a.wav");
    Bytes oldTag(oldSize, 0);
    // The old chunk starts like an ID3 version 3 header; the rest is zeros.
    std::memcpy(oldTag.data(), "ID3\3\0\0", 6);
    const Bytes original = Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 8, 18)), Chunk("data", Ramp(1001)),
                                 Chunk("id3 ", oldTag), trailer});
    arltest::WriteBytes(path, original);
    ASSERT_EQ(WriteId3Chunk(path, BuildId3ChunkData(Sample("New"))), 0);
    const Bytes file = arltest::ReadBytes(path);
    const auto chunks = ListChunks(file);
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[2].first, "id3 ");
    EXPECT_EQ(chunks[3].first, "LIST");
    const uint32_t id3Size = GetU32(file, chunks[2].second + 4);
    EXPECT_EQ(id3Size, std::max(oldSize, 4096u));
    EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), file.begin() + static_cast<long>(chunks[3].second)));
    EXPECT_EQ(file.size(), chunks[3].second + trailer.size());
    EXPECT_EQ(GetU32(file, 4), file.size() - 8);
    // No backup file with a "~" suffix may be left behind.
    EXPECT_FALSE(std::filesystem::exists(path + "~"));
    TID3v2 back;
    ASSERT_EQ(ReadId3Chunk(path, back), 0);
    EXPECT_EQ(back.Title, "New");
    EXPECT_EQ(back.Size, static_cast<int64_t>(id3Size));  // the padding belongs to the tag
    uint32_t frames = 0;
    EXPECT_EQ(GetWaveFileInfo(path, &frames, nullptr), 0);
    EXPECT_EQ(frames, 1001u);
  }
}

TEST(Id3Chunk, OddSizedTagGetsPadByteInRiffSize) {
  arltest::TempDir dir;
  const auto path = dir.file("a.wav");
  arltest::WriteBytes(path, SmallWave());
  TID3v2 t;
  // A 4200-character comment makes the frames exceed 4096, so the tag comes out odd-sized. The
  // RIFF size must still count the pad byte.
  t.SetComment(std::string(4200, 'x'));  // frames exceed 4096 and make an odd-sized tag
  const Bytes tag = BuildId3ChunkData(t);
  ASSERT_EQ(tag.size() % 2, 1u);
  ASSERT_EQ(WriteId3Chunk(path, tag), 0);
  const Bytes file = arltest::ReadBytes(path);
  EXPECT_EQ(GetU32(file, 4), file.size() - 8);
  TID3v2 back;
  ASSERT_EQ(ReadId3Chunk(path, back), 0);
  // The comment is read back cut to 245 characters.
  EXPECT_EQ(back.Comment.size(), 245u);
}

TEST(Id3Chunk, FailuresGive480And481) {
  arltest::TempDir dir;
  const auto notWave = dir.file("x.bin");
  // Text that is not RIFF gives kId3ChunkNotSaved and leaves the file as it was. A missing file is
  // not created.
  arltest::WriteBytes(notWave, Bytes(200, 'x'));
  const Bytes tag = BuildId3ChunkData(Sample("T"));
  EXPECT_EQ(WriteId3Chunk(notWave, tag), kId3ChunkNotSaved);
  EXPECT_EQ(arltest::ReadBytes(notWave), Bytes(200, 'x'));
  EXPECT_EQ(WriteId3Chunk(dir.file("missing.wav"), tag), kId3ChunkNotSaved);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing.wav")));

  // The tag is pre-filled so the test can show that a "not found" read clears it.
  TID3v2 t = Sample("stale");
  EXPECT_EQ(ReadId3Chunk(dir.file("missing.wav"), t), kId3ChunkNotFound);
  const auto plain = dir.file("plain.wav");
  arltest::WriteBytes(plain, SmallWave());
  EXPECT_EQ(ReadId3Chunk(plain, t), kId3ChunkNotFound);
  EXPECT_FALSE(t.Exists);
  EXPECT_EQ(t.Title, "");
  // A chunk that claims more bytes than the file holds.
  Bytes cut = SmallWave(Chunk("id3 ", BuildId3ChunkData(Sample("Cut"))));
  // Cutting 100 bytes leaves the id3 chunk claiming more than the file holds, which counts as not
  // found.
  cut.resize(cut.size() - 100);
  arltest::WriteBytes(plain, cut);
  EXPECT_EQ(ReadId3Chunk(plain, t), kId3ChunkNotFound);
  // A chunk without a tag inside is read as "no tag" but found.
  arltest::WriteBytes(plain, SmallWave(Chunk("id3 ", Bytes(64, 0))));
  EXPECT_EQ(ReadId3Chunk(plain, t), 0);
  EXPECT_FALSE(t.Exists);
}

TEST(Id3Chunk, NewChunkGoesRightAfterTheLastChunkOfTheForm) {
  struct Case {
    const char* name;
    Bytes file;
    int code;
  };
  const Bytes fmt = Chunk("fmt ", FmtBody(1, 1, 8000, 8, 18));
  Bytes trailing(128, 0);
  std::memcpy(trailing.data(), "TAGtrailing bytes after the form", 32);
  Bytes noPad = Riff({fmt, Chunk("data", Ramp(1001))});
  noPad.pop_back();  // odd data chunk without its pad byte
  // The RIFF size is lowered by one to match the removed pad byte, so the form ends exactly at the
  // end of the file.
  noPad[4] = static_cast<uint8_t>(noPad[4] - 1);
  Bytes cutOff = Riff({fmt, Chunk("data", Ramp(1000))});
  cutOff.resize(cutOff.size() - 10);
  const std::vector<Case> cases = {
      {"bytes after the form", Cat(Riff({fmt, Chunk("data", Ramp(1001))}), trailing), 0},
      {"missing pad byte", noPad, 0},
      {"last chunk cut off", cutOff, kId3ChunkNotSaved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arltest::TempDir dir;
    const auto path = dir.file("a.wav");
    arltest::WriteBytes(path, c.file);
    uint32_t framesBefore = 0;
    GetWaveFileInfo(path, &framesBefore, nullptr);
    ASSERT_EQ(WriteId3Chunk(path, BuildId3ChunkData(Sample("Once"))), c.code);
    if (c.code != 0) {
      EXPECT_EQ(arltest::ReadBytes(path), c.file);
      continue;
    }
    ASSERT_EQ(WriteId3Chunk(path, BuildId3ChunkData(Sample("Twice"))), 0);
    const Bytes file = arltest::ReadBytes(path);
    const uint32_t riffSize = GetU32(file, 4);
    // Chunks are listed only inside the form (8 + RIFF size bytes), so bytes after the form are
    // not taken as chunks.
    const auto chunks = ListChunks(Bytes(file.begin(), file.begin() + 8 + riffSize));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2].first, "id3 ");
    EXPECT_EQ(chunks[2].second + 8 + 4096, 8u + riffSize);  // the chunk closes the form
    // The bytes after the form must equal the same-length tail of the original file, so the 128
    // trailing bytes survive.
    EXPECT_TRUE(std::equal(file.begin() + 8 + riffSize, file.end(), c.file.begin() + static_cast<long>(c.file.size() - (file.size() - 8 - riffSize))));
    TID3v2 back;
    ASSERT_EQ(ReadId3Chunk(path, back), 0);
    EXPECT_EQ(back.Title, "Twice");
    uint32_t frames = 0;
    EXPECT_EQ(GetWaveFileInfo(path, &frames, nullptr), 0);
    // Writing the tag twice must not change the frame count taken before the first write.
    EXPECT_EQ(frames, framesBefore);
    EXPECT_FALSE(std::filesystem::exists(path + "~"));
  }
}
