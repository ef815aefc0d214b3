// Reading the song information of opened files and writing it when files are saved, on real WAV
// and MP3 files; peers (ffprobe) read back what was written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Prompt.h"
#include "SongTags.h"
#include "SongTestFiles.h"
#include "TestSupport.h"

using namespace arl;

namespace {

// An ID3v2 object with every field set, used for both the MP3 and WAV writes. The non-ASCII title
// checks the text encoding on the way out and on the way back.
TID3v2 SampleV2() {
  TID3v2 t;
  t.SetTitle("Caf\xC3\xA9 Song");  // e-acute: written as ISO-8859-1
  t.SetArtist("The Band");
  t.SetAlbum("First Album");
  t.SetTrack(7);
  t.SetYear("1999");
  t.SetGenre("Rock");
  t.SetComment("a comment");
  t.SetComposer("Someone");
  t.SetCopyright("(c) us");
  t.SetLanguage("eng");
  t.SetLink("http://example.org/");
  return t;
}

// Holds only the fields ID3v1 can store. The values differ from SampleV2, so a read shows which
// tag it came from.
TID3v1 SampleV1() {
  TID3v1 t;
  t.SetTitle("Old Title");
  t.SetArtist("Old Artist");
  t.SetAlbum("Old Album");
  t.SetYear("1987");
  t.SetComment("old comment");
  t.SetTrack(3);
  t.SetGenreID(17);  // Rock
  return t;
}

// Copies count bytes starting at from; the caller must keep from + count within v, or the
// iterators run past the end.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, std::size_t from, std::size_t count) {
  return std::vector<uint8_t>(v.begin() + static_cast<std::ptrdiff_t>(from),
                              v.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// Each test gets a fresh one-second MP3 and a half-second WAV in a temporary folder.
class SongTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mp3_ = dir_.file("song.mp3");
    // GTEST_SKIP in SetUp also skips the test body.
    if (!songtest::MakeMp3(mp3_)) GTEST_SKIP() << "lame is not installed";
    wav_ = dir_.file("song.wav");
    songtest::MakeWave(wav_, 22050);
  }
  arltest::TempDir dir_;
  std::string mp3_, wav_;
};

TEST_F(SongTagsTest, OpeningReadsId3v2FirstThenId3v1ForMp3AndTheChunkForWave) {
  // none is the untagged base MP3, which the copies leave as it was.
  const std::string both = dir_.file("both.mp3"), v1only = dir_.file("v1.mp3"), none = mp3_;
  std::filesystem::copy_file(mp3_, both);
  std::filesystem::copy_file(mp3_, v1only);
  TID3v1 v1 = SampleV1();
  ASSERT_TRUE(v1.SaveToFile(both));
  ASSERT_TRUE(v1.SaveToFile(v1only));
  TID3v2 v2 = SampleV2();
  // both gets ID3v1 first and then ID3v2; reading must prefer ID3v2 and leave the ID3v1 object
  // out.
  ASSERT_TRUE(v2.SaveToFile(both));
  const std::string tagged = dir_.file("tagged.wav");
  std::filesystem::copy_file(wav_, tagged);
  // The WAV gets its id3 chunk from the same ID3v2 data.
  ASSERT_EQ(WriteId3Chunk(tagged, BuildId3ChunkData(v2)), 0);

  // Each row gives the file, its type, which objects must exist, and the title expected from
  // whichever one exists.
  struct Case {
    std::string path;
    int type;
    bool v2, v1;
    std::string title;
  } cases[] = {
      {both, kSongFileMp3, true, false, "Caf\xC3\xA9 Song"},
      {v1only, kSongFileMp3, false, true, "Old Title"},
      {none, kSongFileMp3, false, false, ""},
      {tagged, kSongFileWav, true, false, "Caf\xC3\xA9 Song"},
      {wav_, kSongFileWav, false, false, ""},  // no id3 chunk: 481, no song information
      {dir_.file("missing.mp3"), kSongFileMp3, false, false, ""},
      {dir_.file("missing.wav"), kSongFileWav, false, false, ""},
  };
  // Missing files give empty tags rather than an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const SongTags tags = ReadSongTags(c.path, c.type);
    EXPECT_EQ(static_cast<bool>(tags.id3v2), c.v2);
    EXPECT_EQ(static_cast<bool>(tags.id3v1), c.v1);
    if (tags.id3v2) {
      EXPECT_EQ(tags.id3v2->Title, c.title);
    }
    if (tags.id3v1) {
      EXPECT_EQ(tags.id3v1->Title, c.title);
    }
  }
  // Read again directly to check that fields beyond the title survive the chunk.
  const SongTags full = ReadWaveSongTags(tagged);
  ASSERT_TRUE(full.id3v2);
  EXPECT_EQ(full.id3v2->Track, 7);
  EXPECT_EQ(full.id3v2->Link, "http://example.org/");
}

TEST_F(SongTagsTest, SavingAnMp3WritesTheId3v2TagInFrontAndKeepsTheAudio) {
  const std::vector<uint8_t> audio = arltest::ReadBytes(mp3_);
  SongTags tags;
  tags.id3v2 = std::make_unique<TID3v2>(SampleV2());
  tags.id3v1 = std::make_unique<TID3v1>(SampleV1());  // ignored while an ID3v2 object exists
  ASSERT_EQ(WriteMp3SongTags(mp3_, tags), 0);
  const std::vector<uint8_t> after = arltest::ReadBytes(mp3_);
  // The audio bytes plus exactly one fixed-size tag.
  ASSERT_EQ(after.size(), audio.size() + kId3v2TagSize);
  // The file now starts with the ID3v2 marker and version bytes.
  EXPECT_EQ(std::memcmp(after.data(), "ID3\x03\x00", 5), 0);
  // The original audio follows the tag unchanged.
  EXPECT_EQ(Slice(after, kId3v2TagSize, audio.size()), audio);
  // Saving again reuses the tag's space.
  tags.id3v2->SetTitle("Second");
  ASSERT_EQ(WriteMp3SongTags(mp3_, tags), 0);
  EXPECT_EQ(arltest::ReadBytes(mp3_).size(), after.size());

  // Skips only the rest; the checks above have already run.
  if (!songtest::HaveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  const songtest::Probe p = songtest::FfProbe(mp3_);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.codec, "mp3");
  EXPECT_EQ(p.tag("title"), "Second");
  EXPECT_EQ(p.tag("artist"), "The Band");
  EXPECT_EQ(p.tag("album"), "First Album");
  EXPECT_EQ(p.tag("track"), "7");
  EXPECT_EQ(p.tag("genre"), "Rock");
  EXPECT_EQ(p.tag("composer"), "Someone");
  EXPECT_EQ(p.tag("copyright"), "(c) us");
  EXPECT_EQ(p.tag("date"), "1999");
  // 44100 frames at 44.1 kHz make one second, checked to within 0.1 s.
  EXPECT_NEAR(p.duration, 1.0, 0.1);
}

TEST_F(SongTagsTest, AnId3v1OnlyMp3GetsItsId3v1TagBackAndTurnsIntoId3v2WhenSavedAsWave) {
  TID3v1 old = SampleV1();
  ASSERT_TRUE(old.SaveToFile(mp3_));
  const std::vector<uint8_t> before = arltest::ReadBytes(mp3_);
  SongTags tags = ReadMp3SongTags(mp3_);
  ASSERT_TRUE(tags.id3v1);
  ASSERT_FALSE(tags.id3v2);
  tags.id3v1->SetTitle("New Title");
  ASSERT_EQ(WriteSongTags(mp3_, kSongFileMp3, tags), 0);
  const std::vector<uint8_t> after = arltest::ReadBytes(mp3_);
  ASSERT_EQ(after.size(), before.size());  // one tag, replaced where it stood
  // Everything except the last 128 bytes, where the ID3v1 tag sits, is identical.
  EXPECT_EQ(Slice(after, 0, after.size() - 128), Slice(before, 0, before.size() - 128));
  // The title field begins 3 bytes into the tag, after its marker: 128 - 125 = 3, and end-125 to
  // end-116 is 9 bytes, the length of New Title.
  EXPECT_EQ(std::string(after.end() - 125, after.end() - 116), "New Title");
  if (songtest::HaveProgram("ffprobe")) {
    const songtest::Probe p = songtest::FfProbe(mp3_);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.tag("title"), "New Title");
    EXPECT_EQ(p.tag("artist"), "Old Artist");
    EXPECT_EQ(p.tag("track"), "3");
    EXPECT_EQ(p.tag("genre"), "Rock");
  }

  // Save As WAV: the ID3v1 object becomes an ID3v2 object written as the "id3 " chunk.
  const std::vector<uint8_t> samples = songtest::WaveSamples(wav_);
  // WriteWaveSongTags changes tags itself: the ID3v1 object is replaced by an ID3v2 one.
  ASSERT_EQ(WriteWaveSongTags(wav_, tags), 0);
  EXPECT_FALSE(tags.id3v1);
  ASSERT_TRUE(tags.id3v2);
  // Genre index 17 has become the name Rock.
  EXPECT_EQ(tags.id3v2->Genre, "Rock");
  const SongTags back = ReadWaveSongTags(wav_);
  ASSERT_TRUE(back.id3v2);
  EXPECT_EQ(back.id3v2->Title, "New Title");
  EXPECT_EQ(back.id3v2->Album, "Old Album");
  EXPECT_EQ(back.id3v2->Year, "1987");
  EXPECT_EQ(back.id3v2->Comment, "old comment");
  EXPECT_EQ(back.id3v2->Track, 3);
  EXPECT_EQ(back.id3v2->Genre, "Rock");
  EXPECT_EQ(songtest::WaveSamples(wav_), samples);
}

TEST_F(SongTagsTest, SavingAWaveWritesOneId3ChunkThatPeersRead) {
  const std::vector<uint8_t> samples = songtest::WaveSamples(wav_);
  const auto size0 = std::filesystem::file_size(wav_);
  SongTags tags;
  tags.id3v2 = std::make_unique<TID3v2>(SampleV2());
  ASSERT_EQ(WriteSongTags(wav_, kSongFileWav, tags), 0);
  const auto size1 = std::filesystem::file_size(wav_);
  // 8 bytes of RIFF chunk header (an ID and a size) plus the fixed-size tag.
  EXPECT_EQ(size1, size0 + 8 + kId3v2TagSize);
  tags.id3v2->SetArtist("Another Band");
  ASSERT_EQ(WriteWaveSongTags(wav_, tags), 0);
  // The second save rewrites the chunk in place, so the size is unchanged.
  EXPECT_EQ(std::filesystem::file_size(wav_), size1);
  EXPECT_EQ(songtest::WaveSamples(wav_), samples);
  EXPECT_EQ(ReadWaveSongTags(wav_).id3v2->Artist, "Another Band");

  if (!songtest::HaveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
  const songtest::Probe p = songtest::FfProbe(wav_);
  ASSERT_TRUE(p.ok);
  // 16-bit little-endian PCM, as MakeWave writes it.
  EXPECT_EQ(p.codec, "pcm_s16le");
  EXPECT_EQ(p.tag("title"), "Caf\xC3\xA9 Song");  // ISO-8859-1 in the tag, UTF-8 from ffprobe
  EXPECT_EQ(p.tag("artist"), "Another Band");
  EXPECT_EQ(p.tag("track"), "7");
  // 22050 frames at 44.1 kHz make 0.5 s.
  EXPECT_NEAR(p.duration, 0.5, 0.01);
}

TEST_F(SongTagsTest, NothingToWriteLeavesFilesAloneAndFailuresGiveCodes) {
  const std::vector<uint8_t> mp3 = arltest::ReadBytes(mp3_);
  const std::vector<uint8_t> wav = arltest::ReadBytes(wav_);
  SongTags none;
  // With empty SongTags each writer returns 0 and leaves the bytes untouched.
  EXPECT_EQ(WriteMp3SongTags(mp3_, none), 0);
  EXPECT_EQ(WriteWaveSongTags(wav_, none), 0);
  EXPECT_EQ(arltest::ReadBytes(mp3_), mp3);
  EXPECT_EQ(arltest::ReadBytes(wav_), wav);

  SongTags v2;
  v2.id3v2 = std::make_unique<TID3v2>(SampleV2());
  SongTags v1;
  v1.id3v1 = std::make_unique<TID3v1>(SampleV1());
  // For a missing file both tag kinds fail with kSongTagNotSaved, and no file is created.
  EXPECT_EQ(WriteMp3SongTags(dir_.file("gone.mp3"), v2), kSongTagNotSaved);
  EXPECT_EQ(WriteMp3SongTags(dir_.file("gone.mp3"), v1), kSongTagNotSaved);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("gone.mp3")));
  EXPECT_EQ(WriteWaveSongTags(dir_.file("gone.wav"), v2), kId3ChunkNotSaved);
  // A file that is not a WAV file is refused and left as it was.
  EXPECT_EQ(WriteWaveSongTags(mp3_, v2), kId3ChunkNotSaved);
  EXPECT_EQ(arltest::ReadBytes(mp3_), mp3);
}

// ScriptedPrompts collects the boxes. Codes 0 and 129 raise none, and the two save-failure codes
// raise one box each, in call order.
TEST(ShowSongTagError, ShowsTheBoxForEachCode) {
  ScriptedPrompts prompts;
  ShowSongTagError(0);
  ShowSongTagError(129);
  EXPECT_TRUE(prompts.boxes().empty());
  ShowSongTagError(kId3ChunkNotSaved);
  ShowSongTagError(kSongTagNotSaved);
  ASSERT_EQ(prompts.boxes().size(), 2u);
  EXPECT_EQ(prompts.boxes()[0].number, 480);
  EXPECT_EQ(prompts.boxes()[0].text, "Can not save ID3 Tag in wave file!");
  EXPECT_EQ(prompts.boxes()[1].text, "Can not save tag to the file!");
  EXPECT_EQ(prompts.boxes()[1].title, "Veltrane Auralith");
  EXPECT_EQ(prompts.boxes()[1].buttons, PromptButtons::Ok);
}

}  // namespace
