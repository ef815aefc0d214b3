// Song information following burn-list entries into the WAV files made from them: the sources it
// is read from, and the writer's files and replaced originals of a normalised burn.
#include <gtest/gtest.h>

#include <optional>

#include "BurnTags.h"
#include "ID3v1.h"
#include "PrepareFixture.h"

namespace {

using arl::BurnFileKind;
using arl::PromptAnswer;
using burntest::PrepareBench;

// Every tag shares the same artist and album, so the cases differ only in the title that
// ChunkTitle reads back.
arl::TID3v2 Tag(const std::string& title) {
  arl::TID3v2 tag;
  tag.SetTitle(title);
  tag.SetArtist("Someone");
  tag.SetAlbum("Something");
  return tag;
}

// Returns nullopt whenever ReadId3Chunk returns non-zero, so a file without a chunk matches a case
// whose expected title is nullopt.
std::optional<std::string> ChunkTitle(const std::string& wav) {
  arl::TID3v2 tag;
  if (arl::ReadId3Chunk(wav, tag) != 0) return std::nullopt;
  return tag.Title;
}

TEST(BurnTags, TheSourcesSongInformationGoesIntoThePreparedFile) {
  enum class Source { TaggedWav, PlainWav, Mp3V2, Mp3V1, Mp3Plain, Wma };
  struct Case {
    const char* what;
    Source source;
    bool preparedHasOwn;
    std::optional<std::string> title;  // in the prepared file afterwards
  };
  // The last row's source carries "From WAV", yet the prepared file's own "Own" must survive.
  const Case cases[] = {
      {"WAV with its chunk", Source::TaggedWav, false, "From WAV"},
      {"WAV without one", Source::PlainWav, false, std::nullopt},
      {"MP3 with ID3v2", Source::Mp3V2, false, "From ID3v2"},
      {"MP3 with only ID3v1", Source::Mp3V1, false, "From ID3v1"},
      {"MP3 without a tag", Source::Mp3Plain, false, std::nullopt},
      {"WMA that cannot be read", Source::Wma, false, std::nullopt},
      {"prepared file with its own", Source::TaggedWav, true, "Own"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrepareBench b;
    std::string source;
    BurnFileKind kind = BurnFileKind::Wav;
    switch (c.source) {
      case Source::TaggedWav:
        source = b.Wav("s.wav");
        ASSERT_EQ(arl::WriteId3Chunk(source, arl::BuildId3ChunkData(Tag("From WAV"))), 0);
        break;
      case Source::PlainWav:
        source = b.Wav("s.wav");
        break;
      case Source::Mp3V2:
      case Source::Mp3V1:
      case Source::Mp3Plain:
        kind = BurnFileKind::Mp3;
        source = b.Mp3("s.mp3");
        // Mp3V2 and Mp3V1 each write one kind of tag to an otherwise plain MP3; Mp3Plain writes
        // none.
        if (c.source == Source::Mp3V2) {
          arl::TID3v2 tag = Tag("From ID3v2");
          ASSERT_TRUE(tag.SaveToFile(source));
        } else if (c.source == Source::Mp3V1) {
          arl::TID3v1 tag;
          tag.SetTitle("From ID3v1");
          ASSERT_TRUE(tag.SaveToFile(source));
        }
        break;
      case Source::Wma:
        kind = BurnFileKind::Wma;
        source = b.source.file("s.wma");
        // Only four bytes, which CarryEntryTags cannot read as a WMA file, so nothing is carried.
        arltest::WriteBytes(source, {0x30, 0x26, 0xB2, 0x75});
        break;
    }
    const std::string prepared = b.Wav("prepared.wav");
    if (c.preparedHasOwn) {
      ASSERT_EQ(arl::WriteId3Chunk(prepared, arl::BuildId3ChunkData(Tag("Own"))), 0);
    }
    // Snapshots taken before the call let the checks below show that the source is never
    // rewritten.
    const std::vector<uint8_t> sourceBefore = arltest::ReadBytes(source);
    const std::vector<uint8_t> preparedBefore = arltest::ReadBytes(prepared);
    arl::CarryEntryTags(source, kind, prepared);
    EXPECT_EQ(ChunkTitle(prepared), c.title);
    EXPECT_EQ(arltest::ReadBytes(source), sourceBefore);
    // When nothing is carried, or the prepared file already has its own chunk, the prepared file
    // must stay byte for byte as it was.
    if (!c.title || c.preparedHasOwn) {
      EXPECT_EQ(arltest::ReadBytes(prepared), preparedBefore);
    }
  }
}

// The writer's normalised copies carry the titles, and originals replaced by their normalised
// versions keep theirs.
TEST(BurnTags, NormalisedTracksAndReplacedOriginalsKeepTheirTitles) {
  PrepareBench b;
  const std::string w = b.Wav("w.wav"), m = b.Mp3("m.mp3");
  ASSERT_EQ(arl::WriteId3Chunk(w, arl::BuildId3ChunkData(Tag("Wave Song"))), 0);
  arl::TID3v2 mp3Tag = Tag("Mp3 Song");
  ASSERT_TRUE(mp3Tag.SaveToFile(m));
  auto input = b.Input({w, m});
  input.normalizeAll = true;
  // Scripts a Yes for a message box raised during the run.
  b.prompts.AnswerBox(PromptAnswer::Yes);
  ASSERT_EQ(b.Run(input).result, 0);
  ASSERT_EQ(b.writes.size(), 1u);
  const std::vector<std::string> titles = {"Wave Song", "Mp3 Song"};
  // The writer's bytes are written back to work files because ChunkTitle reads from a path. Index
  // i follows the list order, w then m.
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string copy = b.work.file("written" + std::to_string(i) + ".wav");
    arltest::WriteBytes(copy, b.writes[0].contents[i]);
    EXPECT_EQ(ChunkTitle(copy), titles[i]);
  }
  // After the run, w itself still carries its chunk title.
  EXPECT_EQ(ChunkTitle(w), "Wave Song");
}

}  // namespace
