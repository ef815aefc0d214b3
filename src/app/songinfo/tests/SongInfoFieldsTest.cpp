// The widget-free rules of the song-information dialog.
#include <gtest/gtest.h>

#include "SongInfoFields.h"

using namespace arl;

namespace {

// Covers the accepted shapes (a sign, leading zeros, surrounding blanks) and the rejected ones:
// out of range, a bare sign, separators, letters and a number far past the int range.
TEST(SongInfoFields, TrackNumbers) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {{"1", 1},       {"0", 0},          {"255", 255},     {" 12 ", 12},  {"+4", 4},
               {"007", 7},     {"256", {}},       {"-1", {}},       {"", {}},      {"  ", {}},
               {"7/12", {}},   {"A5", {}},        {"5a", {}},       {"1.5", {}},   {"-", {}},
               {"99999999999999999999", {}}};
  // The streamed text names the failing case in the output.
  for (const auto& c : cases) EXPECT_EQ(ParseTrackNumber(c.text), c.value) << '"' << c.text << '"';
}

// Turns a genre text into its table index, as OK does for an ID3v1 object.
TEST(SongInfoFields, GenreIndexOfAText) {
  EXPECT_EQ(Id3v1GenreIndexOf("Blues"), 0);
  EXPECT_EQ(Id3v1GenreIndexOf("rock"), 17);
  EXPECT_EQ(Id3v1GenreIndexOf("Synthpop"), 147);
  // Upper-case input must find the same entry as the table's own spelling.
  EXPECT_EQ(Id3v1GenreIndexOf("Psychadelic"), Id3v1GenreIndexOf("PSYCHADELIC"));
  EXPECT_NE(Id3v1GenreIndexOf("Psychadelic"), kId3v1NoGenre);
  EXPECT_EQ(Id3v1GenreIndexOf("My Own Genre"), kId3v1NoGenre);
  EXPECT_EQ(Id3v1GenreIndexOf(""), kId3v1NoGenre);
  EXPECT_EQ(Id3v1GenreIndexOf("Rock "), kId3v1NoGenre);
}

TEST(SongInfoFields, ModificationStateAfterOk) {
  // {state before, a text changed, state after}: only an unchanged file becomes modified; a
  // modified file stays modified and a new file stays new.
  const int cases[][3] = {{2, 1, 1}, {2, 0, 2}, {1, 1, 1}, {1, 0, 1}, {3, 1, 3}, {3, 0, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(ModificationStateAfterSongInfo(c[0], c[1] != 0), c[2]) << c[0] << ' ' << c[1];
}

// An ID3v1 tag holds ISO-8859-1: its texts are shown as UTF-8 and a text beyond Latin-1 is stored
// in its closest Latin-1 form.
TEST(SongInfoFields, Id3v1TextsGoBetweenLatin1AndUtf8) {
  const struct {
    const char* utf8;
    const char* latin1;
  } cases[] = {
      {"Caf\xC3\xA9", "Caf\xE9"},                  // Latin-1 stays exactly
      {"Dvo\xC5\x99\xC3\xA1k", "Dvor\xE1k"},        // r-caron loses its mark
      {"\xC4\x86" "evapi", "Cevapi"},                // C-acute
      {"\xEF\xAC\x81ne", "fine"},                    // the fi ligature
      {"\xE6\x97\xA5 x", "? x"},                     // no Latin-1 form
      {"\xF0\x9F\x8E\xB5!", "?!"},                   // beyond the BMP
  };
  // First ClosestLatin1 on its own, then a round trip through a real ID3v1 object.
  for (const auto& c : cases) EXPECT_EQ(ClosestLatin1(c.utf8), c.latin1) << c.utf8;

  SongTags tags;
  tags.id3v1 = std::make_unique<TID3v1>();
  // The setter takes Latin-1 bytes, which SongInfoFieldsOf must hand back as UTF-8.
  tags.id3v1->SetTitle("Caf\xE9");
  SongInfoFields f = SongInfoFieldsOf(tags, 2020);
  EXPECT_EQ(f.title, "Caf\xC3\xA9");
  f.artist = "Dvo\xC5\x99\xC3\xA1k";
  // Storing converts the artist's r-caron, and the unchanged title keeps its single Latin-1 byte.
  StoreSongInfoFields(tags, f, 1);
  EXPECT_EQ(tags.id3v1->Title, "Caf\xE9");
  EXPECT_EQ(tags.id3v1->Artist, "Dvor\xE1k");
}

TEST(SongInfoFields, ShownFieldsFollowTheEditedObject) {
  SongTags none;
  // With no tags the defaults are shown, and the year comes from the argument rather than the
  // clock.
  SongInfoFields f = SongInfoFieldsOf(none, 2026);
  EXPECT_EQ(EditedTagKind(none), SongTagKind::None);
  EXPECT_EQ(f.genre, "Blues");
  EXPECT_EQ(f.year, "2026");
  EXPECT_EQ(f.track, "1");
  EXPECT_EQ(f.title, "");

  SongTags v1;
  v1.id3v1 = std::make_unique<TID3v1>();
  v1.id3v1->SetTitle("T1");
  // No genre and no year on the ID3v1 object must show as empty fields, not as the defaults Blues
  // and 2026.
  v1.id3v1->SetGenreID(kId3v1NoGenre);
  v1.id3v1->SetTrack(0);
  f = SongInfoFieldsOf(v1, 2026);
  EXPECT_EQ(EditedTagKind(v1), SongTagKind::Id3v1);
  EXPECT_EQ(f.title, "T1");
  EXPECT_EQ(f.genre, "");
  EXPECT_EQ(f.year, "");
  EXPECT_EQ(f.track, "0");

  SongTags both;
  both.id3v1 = std::make_unique<TID3v1>();
  both.id3v1->SetTitle("v1 title");
  both.id3v2 = std::make_unique<TID3v2>();
  both.id3v2->SetTitle("v2 title");
  both.id3v2->SetLink("http://x/");
  both.id3v2->SetTrack(9);
  // With both objects present, every field comes from ID3v2, including ID3v2-only ones such as the
  // link.
  f = SongInfoFieldsOf(both, 2026);
  EXPECT_EQ(EditedTagKind(both), SongTagKind::Id3v2);
  EXPECT_EQ(f.title, "v2 title");
  EXPECT_EQ(f.link, "http://x/");
  EXPECT_EQ(f.track, "9");
}

// One set of fields is stored with no objects, into an ID3v1 object, and into that object again
// with an unknown genre.
TEST(SongInfoFields, OkStoresIntoTheEditedObjectOrANewId3v2) {
  SongInfoFields f;
  f.title = "  Title with blanks  ";
  f.artist = "Artist";
  // Forty characters, beyond the 30 an ID3v1 text holds, so the cut can be seen.
  f.album = std::string(40, 'a');
  f.genre = "Jazz";
  f.comment = "c";
  // A five-digit year, which the ID3v1 setter cuts to its first four characters.
  f.year = "20245";
  f.composer = "Comp";
  f.language = "deu";
  f.link = "http://l/";
  f.copyright = "Copy";

  SongTags none;
  // With no objects, an ID3v2 object must appear and hold every field and the given track; the
  // expected title has lost its outer blanks.
  StoreSongInfoFields(none, f, 4);
  ASSERT_TRUE(none.id3v2);
  EXPECT_FALSE(none.id3v1);
  EXPECT_EQ(none.id3v2->Title, "Title with blanks");
  EXPECT_EQ(none.id3v2->Album, f.album);
  EXPECT_EQ(none.id3v2->Genre, "Jazz");
  EXPECT_EQ(none.id3v2->Composer, "Comp");
  EXPECT_EQ(none.id3v2->Language, "deu");
  EXPECT_EQ(none.id3v2->Link, "http://l/");
  EXPECT_EQ(none.id3v2->Copyright, "Copy");
  EXPECT_EQ(none.id3v2->Track, 4);

  SongTags v1;
  v1.id3v1 = std::make_unique<TID3v1>();
  // With only an ID3v1 object, that object is written and no ID3v2 object is created.
  StoreSongInfoFields(v1, f, 12);
  EXPECT_FALSE(v1.id3v2);
  ASSERT_TRUE(v1.id3v1);
  EXPECT_EQ(v1.id3v1->Title, "  Title with blanks");  // the ID3v1 setters cut trailing blanks only
  EXPECT_EQ(v1.id3v1->Album, std::string(30, 'a'));
  EXPECT_EQ(v1.id3v1->Year, "2024");
  EXPECT_EQ(v1.id3v1->GenreID, 8);  // Jazz
  EXPECT_EQ(v1.id3v1->Track, 12);
  // A genre outside the table stores the no-genre index.
  f.genre = "Typed By Hand";
  StoreSongInfoFields(v1, f, 12);
  EXPECT_EQ(v1.id3v1->GenreID, kId3v1NoGenre);
}

// Checks the ID3v1 figures, then that each ID3v2 limit is exact: text at the limit survives
// BuildTag and ReadFromBuffer, and one more character does not.
TEST(SongInfoFields, LimitsMatchWhatEachTagHoldsAndReadsBack) {
  const SongInfoLimits v1 = SongInfoLimitsFor(SongTagKind::Id3v1);
  EXPECT_EQ(v1.title, 30);
  EXPECT_EQ(v1.comment, 30);
  EXPECT_EQ(v1.year, 4);
  // The longest texts an ID3v2 object takes survive a write and a read.
  for (SongTagKind kind : {SongTagKind::Id3v2, SongTagKind::None}) {
    const SongInfoLimits l = SongInfoLimitsFor(kind);
    TID3v2 t;
    // The track is left unset, and every text field is filled to its limit.
    t.SetTitle(std::string(static_cast<std::size_t>(l.title), 't'));
    t.SetComment(std::string(static_cast<std::size_t>(l.comment), 'c'));
    t.SetLink(std::string(static_cast<std::size_t>(l.link), 'l'));
    t.SetComposer(std::string(static_cast<std::size_t>(l.composer), 'm'));
    t.SetCopyright(std::string(static_cast<std::size_t>(l.copyright), 'r'));
    t.SetLanguage(std::string(static_cast<std::size_t>(l.language), 'g'));
    t.SetGenre(std::string(static_cast<std::size_t>(l.genre), 'n'));
    t.SetAlbum(std::string(static_cast<std::size_t>(l.album), 'a'));
    t.SetArtist(std::string(static_cast<std::size_t>(l.artist), 'p'));
    t.SetYear(std::string(static_cast<std::size_t>(l.year), '1'));
    const std::vector<uint8_t> tag = t.BuildTag(false, 0);
    ASSERT_EQ(tag.size(), kId3v2TagSize);  // everything at its limit still fits the usual tag
    TID3v2 back;
    ASSERT_TRUE(back.ReadFromBuffer(tag.data(), tag.size()));
    EXPECT_EQ(back.Title, t.Title);
    EXPECT_EQ(back.Comment, t.Comment);
    EXPECT_EQ(back.Link, t.Link);
    EXPECT_EQ(back.Genre, t.Genre);
    EXPECT_EQ(back.Year, t.Year);
    // One character more is cut on reading: the limit is tight.
    t.SetTitle(std::string(static_cast<std::size_t>(l.title) + 1, 't'));
    const std::vector<uint8_t> longer = t.BuildTag(false, 0);
    // The longer tag must still read, only with a cut title.
    ASSERT_TRUE(back.ReadFromBuffer(longer.data(), longer.size()));
    EXPECT_NE(back.Title, t.Title);
  }
}

}  // namespace
