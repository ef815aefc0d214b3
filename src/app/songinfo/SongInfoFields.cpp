/*
 * Converts between a file's tag objects and the dialog's UTF-8 field texts, with no widgets.
 * EditedTagKind picks the edited object, preferring ID3v2. SongInfoFieldsOf reads that object and
 * SongInfoLimitsFor sizes the fields. On OK, ParseTrackNumber checks the track and
 * StoreSongInfoFields writes back to the same object, using ClosestLatin1 and Id3v1GenreIndexOf
 * for ID3v1. ModificationStateAfterSongInfo then gives the file's new state.
 */
#include "SongInfoFields.h"

#include <QString>

#include <cctype>
#include <limits>

#include "Id3Text.h"

namespace arl {

SongTagKind EditedTagKind(const SongTags& tags) {
  if (tags.id3v2) return SongTagKind::Id3v2;
  if (tags.id3v1) return SongTagKind::Id3v1;
  return SongTagKind::None;
}

SongInfoFields SongInfoFieldsOf(const SongTags& tags, int currentYear) {
  // The defaults: no texts, the first genre, the current year and track 1.
  SongInfoFields f;
  f.genre = Id3v1GenreName(0);
  f.year = std::to_string(currentYear);
  f.track = std::to_string(1);
  // The object's values replace the defaults even when they are empty: an ID3v1 object with no
  // year shows an empty year.
  if (const TID3v2* v2 = tags.id3v2.get()) {
    f.title = v2->Title;
    f.artist = v2->Artist;
    f.album = v2->Album;
    f.genre = v2->Genre;
    f.year = v2->Year;
    f.track = std::to_string(v2->Track);
    f.comment = v2->Comment;
    f.composer = v2->Composer;
    f.language = v2->Language;
    f.link = v2->Link;
    f.copyright = v2->Copyright;
  } else if (const TID3v1* v1 = tags.id3v1.get()) {
    // ID3v1 holds ISO-8859-1 bytes, which are converted here to UTF-8; the ID3v2 texts above are
    // taken as they are.
    f.title = Latin1ToUtf8(v1->Title);
    f.artist = Latin1ToUtf8(v1->Artist);
    f.album = Latin1ToUtf8(v1->Album);
    f.genre = Latin1ToUtf8(v1->GetGenre());
    f.year = Latin1ToUtf8(v1->Year);
    f.track = std::to_string(v1->Track);
    f.comment = Latin1ToUtf8(v1->Comment);
  }
  return f;
}

std::string ClosestLatin1(const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair becomes one code point; the ++i below then steps over its low half.
    const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                           ? QChar::surrogateToUcs4(text[i], text[i + 1])
                           : text[i].unicode();
    if (c > 0xFFFF) ++i;
    // Up to U+00FF the code point is the ISO-8859-1 byte itself, so U+00E9 becomes the byte 0xE9.
    if (c <= 0xFF) {
      out.append(static_cast<char>(c));
      continue;
    }
    // The character's compatibility decomposition without its marks ("\u0141" has none: "?").
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    QByteArray base;
    for (const QChar d : decomposed) {
      // U+0107 decomposes to 'c' plus the mark U+0301, so only 'c' is kept; U+FB01 gives "fi".
      if (d.unicode() <= 0xFF && d.category() != QChar::Mark_NonSpacing) base.append(static_cast<char>(d.unicode()));
    }
    out.append(base.isEmpty() ? QByteArray("?") : base);
  }
  return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

SongInfoLimits SongInfoLimitsFor(SongTagKind kind) {
  if (kind == SongTagKind::Id3v1) return {30, 30, 30, 30, 0, 30, 4, 0, 0, 0};
  // 250 data bytes: encoding byte + text; comment: encoding, "eng", zero, text; link: encoding, zero, text.
  constexpr int text = 249;
  // 245 = 250 - 1 - 3 - 1 and 248 = 250 - 1 - 1. SongTagKind::None also lands here, because OK
  // then creates an ID3v2 object.
  return {text, text, text, text, text, 245, text, 248, text, text};
}

std::optional<int> ParseTrackNumber(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  bool negative = false;
  // "-0" passes as 0, while "-5" is caught by the range check.
  if (b < e && (text[b] == '+' || text[b] == '-')) negative = text[b++] == '-';
  if (b == e) return std::nullopt;
  long value = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // A value past the int range is rejected here; the 0..255 range is checked only once the sign
    // is applied.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < 0 || value > kMaxTrackNumber) return std::nullopt;
  return static_cast<int>(value);
}

uint8_t Id3v1GenreIndexOf(const std::string& genre) {
  for (int i = 0; i < kId3v1GenreCount; ++i) {
    const std::string name = Id3v1GenreName(static_cast<unsigned>(i));
    // The lengths must be equal, so "Rock" with a trailing blank matches nothing.
    if (name.size() != genre.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < name.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(name[k])) == std::tolower(static_cast<unsigned char>(genre[k]));
    if (same) return static_cast<uint8_t>(i);
  }
  return kId3v1NoGenre;
}

void StoreSongInfoFields(SongTags& tags, const SongInfoFields& f, uint8_t track) {
  // The ID3v1 object is written only when there is no ID3v2 object, and its setters receive the
  // Latin-1 forms.
  if (!tags.id3v2 && tags.id3v1) {
    TID3v1& v1 = *tags.id3v1;
    v1.SetTitle(ClosestLatin1(f.title));
    v1.SetArtist(ClosestLatin1(f.artist));
    v1.SetAlbum(ClosestLatin1(f.album));
    v1.SetComment(ClosestLatin1(f.comment));
    v1.SetGenreID(Id3v1GenreIndexOf(f.genre));
    v1.SetYear(ClosestLatin1(f.year));
    v1.SetTrack(track);
    return;
  }
  // When there is no tag object at all, a new ID3v2 object takes the fields.
  if (!tags.id3v2) tags.id3v2 = std::make_unique<TID3v2>();
  TID3v2& v2 = *tags.id3v2;
  v2.SetTitle(f.title);
  v2.SetArtist(f.artist);
  v2.SetAlbum(f.album);
  v2.SetComposer(f.composer);
  v2.SetComment(f.comment);
  v2.SetGenre(f.genre);
  v2.SetTrack(track);
  v2.SetCopyright(f.copyright);
  v2.SetLanguage(f.language);
  v2.SetLink(f.link);
  v2.SetYear(f.year);
}

int ModificationStateAfterSongInfo(int state, bool textChanged) {
  // State 2 with a change gives 1; states 1 and 3 stay as they are, changed or not.
  return textChanged && state == 2 ? 1 : state;
}

}  // namespace arl
