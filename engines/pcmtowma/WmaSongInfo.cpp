/*
 * Turns a source file's ID3 tags into metadata pairs for the ASF writer. ReadSongInfo tries an
 * ID3v2 tag first, through the "id3 " chunk and then the file itself, and uses an ID3v1 tag only
 * when no ID3v2 tag is found. Add and AddLatin1 both skip empty values, so an absent field leaves
 * no key in the result.
 */
#include "WmaSongInfo.h"

#include "ID3v1.h"
#include "ID3v2.h"

namespace pcmtowma {
namespace {

// ID3v2 texts are held as UTF-8; ID3v1 fields are Latin-1 bytes.
void Add(SongInfo& info, const char* key, const std::string& utf8) {
  if (!utf8.empty()) info.emplace_back(key, utf8);
}

void AddLatin1(SongInfo& info, const char* key, const std::string& latin1) {
  // ID3v1 fields are converted here, so every value in SongInfo ends up as UTF-8.
  if (!latin1.empty()) info.emplace_back(key, Latin1ToUtf8(latin1));
}

}  // namespace

// Latin-1 code points equal the first 256 Unicode code points, so each byte maps straight to one
// or two UTF-8 bytes.
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  // Reserves the input size as a lower bound, since any byte of 0x80 or more grows to two bytes.
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // A worked case: byte 0xE9 gives 0xC0 | (0xE9 >> 6) = 0xC3 and then 0x80 | (0xE9 & 0x3F) =
      // 0xA9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

SongInfo ReadSongInfo(const std::string& sourcePath) {
  SongInfo info;
  arl::TID3v2 v2;
  // A failed chunk read leaves v2 in an unknown state, so it is reset before the file itself is
  // scanned for a tag.
  if (arl::ReadId3Chunk(sourcePath, v2) != 0 || !v2.Exists) {
    v2.Reset();
    if (!v2.ReadFromFile(sourcePath)) v2.Reset();
  }
  if (v2.Exists) {
    Add(info, "title", v2.Title);
    Add(info, "author", v2.Artist);
    Add(info, "album", v2.Album);
    // A track number of 0 means there is none, so no "track" key is written for it.
    if (v2.Track != 0) Add(info, "track", std::to_string(v2.Track));
    Add(info, "date", v2.Year);
    Add(info, "genre", v2.Genre);
    Add(info, "comment", v2.Comment);
    Add(info, "composer", v2.Composer);
    Add(info, "copyright", v2.Copyright);
    // An ID3v2 tag wins outright, and an ID3v1 tag in the same file is never read.
    return info;
  }
  arl::TID3v1 v1;
  if (v1.ReadFromFile(sourcePath) && v1.Exists) {
    AddLatin1(info, "title", v1.Title);
    AddLatin1(info, "author", v1.Artist);
    AddLatin1(info, "album", v1.Album);
    if (v1.Track != 0) AddLatin1(info, "track", std::to_string(v1.Track));
    AddLatin1(info, "date", v1.Year);
    AddLatin1(info, "genre", v1.GetGenre());
    AddLatin1(info, "comment", v1.Comment);
  }
  return info;
}

}  // namespace pcmtowma
