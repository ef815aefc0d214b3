// The widget-free half of the song-information dialog: what its fields show for a file's tag
// objects, the track-number rule, what OK stores, and the limits each field has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SongTags.h"

namespace arl {

// Which tag object the dialog works on.
enum class SongTagKind { None, Id3v1, Id3v2 };
SongTagKind EditedTagKind(const SongTags& tags);

// The dialog's fields as ISO-8859-1 texts.
// The texts are UTF-8.
struct SongInfoFields {
  std::string title, artist, album, genre, language, comment, track, year, link, copyright, composer;
};

// The fields shown for the file's tags: the defaults (empty texts, genre "Blues", the current
// year, track "1") overwritten by the edited object's values.
SongInfoFields SongInfoFieldsOf(const SongTags& tags, int currentYear);

// The longest text each field takes, in characters. An ID3v1 tag holds 30
// characters per text and 4 for the year; an ID3v2 frame is read back with at most 250 bytes of
// data, so its text (after the encoding byte, and for the comment the language and empty
// description, for the link the empty description) is limited to what reads back whole.
struct SongInfoLimits {
  int title, artist, album, genre, language, comment, year, link, copyright, composer;
};
SongInfoLimits SongInfoLimitsFor(SongTagKind kind);

// The closest ISO-8859-1 form of a UTF-8 text, for an ID3v1 tag: characters beyond it lose their
// accents and marks ("\u0107" becomes "c", "\uFB01" "fi"); one with no such form becomes "?".
std::string ClosestLatin1(const std::string& utf8);

// The highest track number a tag stores (one byte).
inline constexpr int kMaxTrackNumber = 255;

// A track text as the dialog accepts it: an optional sign and decimal digits, blanks around it
// allowed, with a value from 0 to 255. Anything else is not a track number.
std::optional<int> ParseTrackNumber(const std::string& text);

// The genre index of a genre text: the position of the table name it equals (letter case
// ignored), or 255 when it matches none.
uint8_t Id3v1GenreIndexOf(const std::string& genre);

// OK: stores the fields in the edited tag object through its setters, creating an ID3v2 object
// when the file has neither. An ID3v1 object receives title, artist, album, comment, year, track
// and the genre index of the genre text; composer, copyright, language and link are not used.
void StoreSongInfoFields(SongTags& tags, const SongInfoFields& fields, uint8_t track);

// The file's modification state after OK: an unchanged file (2) becomes modified (1) when a
// text field was changed; modified (1) and new (3) files keep their state.
int ModificationStateAfterSongInfo(int state, bool textChanged);

}  // namespace arl
