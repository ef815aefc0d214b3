#include "WmaSongInfo.h"

#include "ID3v1.h"
#include "ID3v2.h"

namespace pcmtowma {
namespace {

void Add(SongInfo& info, const char* key, const std::string& latin1) {
  if (!latin1.empty()) info.emplace_back(key, Latin1ToUtf8(latin1));
}

}  // namespace

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

SongInfo ReadSongInfo(const std::string& sourcePath) {
  SongInfo info;
  arl::TID3v2 v2;
  if (arl::ReadId3Chunk(sourcePath, v2) != 0 || !v2.Exists) {
    v2.Reset();
    if (!v2.ReadFromFile(sourcePath)) v2.Reset();
  }
  if (v2.Exists) {
    Add(info, "title", v2.Title);
    Add(info, "author", v2.Artist);
    Add(info, "album", v2.Album);
    if (v2.Track != 0) Add(info, "track", std::to_string(v2.Track));
    Add(info, "date", v2.Year);
    Add(info, "genre", v2.Genre);
    Add(info, "comment", v2.Comment);
    Add(info, "composer", v2.Composer);
    Add(info, "copyright", v2.Copyright);
    return info;
  }
  arl::TID3v1 v1;
  if (v1.ReadFromFile(sourcePath) && v1.Exists) {
    Add(info, "title", v1.Title);
    Add(info, "author", v1.Artist);
    Add(info, "album", v1.Album);
    if (v1.Track != 0) Add(info, "track", std::to_string(v1.Track));
    Add(info, "date", v1.Year);
    Add(info, "genre", v1.GetGenre());
    Add(info, "comment", v1.Comment);
  }
  return info;
}

}  // namespace pcmtowma
