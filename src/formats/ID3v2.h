// ID3v2 song information: reads tags of versions 2.2, 2.3 and 2.4 (text frames in any of their
// encodings) and writes version 2.3 with the twelve fields the program edits. Texts are UTF-8;
// they are written as ISO-8859-1 when they allow it, otherwise as UTF-16 with a byte-order mark.
// The tag codec works on byte sources (memory, a file, or a window of a file such as the
// contents of a WAV "id3 " chunk), so nothing goes through temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arl {

class TID3v1;

// Random access to the bytes a tag is read from.
class Id3ByteSource {
 public:
  virtual ~Id3ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to `count` bytes at `pos`; returns the number read.
  virtual std::size_t ReadAt(uint64_t pos, void* buffer, std::size_t count) = 0;
};

// Size of the tag a rewrite (or a new "id3 " chunk) gets when the frames fit.
inline constexpr uint32_t kId3v2TagSize = 4096;

class TID3v2 {
 public:
  TID3v2() { Reset(); }

  void Reset();
  // False only when the 10 header bytes cannot be read.
  bool ReadFromFile(const std::string& fileName);
  // The same on bytes that begin where a file would begin (e.g. an "id3 " chunk's contents).
  bool ReadFromBuffer(const uint8_t* data, std::size_t size);
  bool ReadFromSource(Id3ByteSource& source);

  // Writes the tag in front of the file: in place when the existing tag (at most 4096 bytes) is
  // large enough, otherwise through "<file>~", which replaces the file only when complete.
  bool SaveToFile(const std::string& fileName);

  // The complete tag a save writes over an existing tag of `oldTagSize` bytes (hasTag false: the
  // file has none). `rewrite` tells whether the file must be rewritten. Empty when the frames
  // cannot be described by a tag size field.
  std::vector<uint8_t> BuildTag(bool hasTag, uint64_t oldTagSize, bool* rewrite = nullptr) const;

  void SetTitle(const std::string& v);
  void SetArtist(const std::string& v);
  void SetAlbum(const std::string& v);
  void SetTrack(uint8_t v) { Track = v; }
  void SetYear(const std::string& v);
  void SetGenre(const std::string& v);
  void SetComment(const std::string& v);
  void SetComposer(const std::string& v);
  void SetCopyright(const std::string& v);
  void SetLanguage(const std::string& v);
  void SetLink(const std::string& v);

  bool Exists = false;
  uint8_t VersionID = 0;
  int64_t Size = 0;  // whole tag size in bytes
  std::string Title, Artist, Album;
  uint8_t Track = 0;
  std::string Year, Genre, Comment, Composer, Encoder, Copyright, Language, Link;
};

// A new tag holding the fields of an ID3v1 tag (the genre by name), as a save as WAV needs it.
TID3v2 Id3v2FromId3v1(const TID3v1& v1);

// ---- Storage inside a WAV file ("id3 " chunk) ---------------------------------------------
inline constexpr int kId3ChunkNotSaved = 480;  // "Can not save ID3 Tag in wave file!"
inline constexpr int kId3ChunkNotFound = 481;  // "Id3 Tag Information not found in Wave file!"

// The chunk contents for a tag: the 4096-byte tag a file without a tag would receive (larger
// only when the frames need more).
std::vector<uint8_t> BuildId3ChunkData(const TID3v2& tag);
// Stores the bytes as the file's "id3 " chunk: 0, or 480 for the caller to show. An existing
// chunk is reused; it is never overflowed into the chunks that follow it (a smaller tag is
// zero-padded to the chunk's size, a larger one makes the file be rewritten safely).
int WriteId3Chunk(const std::string& wavFileName, const uint8_t* bytes, std::size_t length);
inline int WriteId3Chunk(const std::string& wavFileName, const std::vector<uint8_t>& bytes) {
  return WriteId3Chunk(wavFileName, bytes.data(), bytes.size());
}
// Reads the file's "id3 " chunk into the tag: 0, or 481 (callers treat it as no song information).
int ReadId3Chunk(const std::string& wavFileName, TID3v2& tag);

}  // namespace arl
