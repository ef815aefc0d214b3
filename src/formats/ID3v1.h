// The 128-byte ID3v1 / ID3v1.1 tag at the end of an MP3 file, and the genre table.
// Texts are single-byte (ISO-8859-1) strings without trailing blanks.
#pragma once

#include <cstdint>
#include <string>

namespace arl {

inline constexpr int kId3v1GenreCount = 148;
inline constexpr uint8_t kId3v1NoGenre = 255;

// The genre name for an index below 148, else an empty text.
std::string Id3v1GenreName(unsigned index);

class TID3v1 {
 public:
  TID3v1() { Reset(); }

  void Reset();
  // True when the last 128 bytes could be read, whether or not they hold a tag.
  bool ReadFromFile(const std::string& fileName);
  // Replaces an existing tag or appends one; false on any I/O error (the file keeps its old tag).
  bool SaveToFile(const std::string& fileName);

  // Decodes a 128-byte block (false when it does not start with "TAG"; the fields are reset).
  bool ParseBlock(const uint8_t (&block)[128]);
  // The 128 bytes SaveToFile writes.
  void BuildBlock(uint8_t (&block)[128]) const;

  void SetTitle(const std::string& v);
  void SetArtist(const std::string& v);
  void SetAlbum(const std::string& v);
  void SetYear(const std::string& v);
  void SetComment(const std::string& v);
  void SetTrack(uint8_t v) { Track = v; }
  void SetGenreID(uint8_t v) { GenreID = v; }
  std::string GetGenre() const { return Id3v1GenreName(GenreID); }

  bool Exists = false;
  uint8_t VersionID = 1;  // 1 = ID3v1.0, 2 = ID3v1.1
  std::string Title, Artist, Album, Year, Comment;
  uint8_t Track = 0;
  uint8_t GenreID = kId3v1NoGenre;
};

}  // namespace arl
