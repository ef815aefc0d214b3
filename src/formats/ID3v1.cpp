/*
 * Reads and writes the fixed 128-byte tag at the end of a file. ParseBlock and BuildBlock convert
 * between that block and the public fields. ReadFromFile and SaveToFile move the block through the
 * file's last 128 bytes. The setters trim texts and cut them to their field widths before
 * BuildBlock copies them.
 */
#include "ID3v1.h"

#include <cstring>

#include "FileOps.h"
#include "Riff.h"

namespace arl {

namespace {

constexpr std::size_t kTagBytes = 128;

std::string TrimRight(std::string s) {
  while (!s.empty() && static_cast<uint8_t>(s.back()) <= 32) s.pop_back();
  return s;
}

// A field ends at its first zero byte (what follows is left-over padding), then trailing blanks go.
std::string Field(const uint8_t* p, std::size_t n) {
  const auto* text = reinterpret_cast<const char*>(p);
  // strnlen stops at n when the field has no zero byte, so a full 30-byte title is kept whole.
  return TrimRight(std::string(text, strnlen(text, n)));
}

std::string Limit(const std::string& v, std::size_t n) {
  std::string s = TrimRight(v);
  // Trimming again after the cut drops any blank the cut leaves at the end. For example, a
  // 32-character text whose 30th character is a blank keeps 29 characters.
  if (s.size() > n) s = TrimRight(s.substr(0, n));
  return s;
}

void Put(uint8_t* at, const std::string& s, std::size_t n) {
  // No terminator is written: BuildBlock zeroes the block first, so a shorter text is followed by
  // zero bytes.
  std::memcpy(at, s.data(), s.size() < n ? s.size() : n);
}

bool ReadLast128(std::FILE* f, uint8_t (&block)[128], uint64_t& fileSize) {
  const int64_t size = RiffFileSize(f);
  // Files shorter than 128 bytes cannot hold a tag, so they are reported as unreadable, and
  // SaveToFile refuses them as well.
  if (size < static_cast<int64_t>(kTagBytes)) return false;
  fileSize = static_cast<uint64_t>(size);
  return ReadAt(f, fileSize - kTagBytes, block, kTagBytes);
}

}  // namespace

void TID3v1::Reset() {
  Exists = false;
  VersionID = 1;
  Title.clear();
  Artist.clear();
  Album.clear();
  Year.clear();
  Comment.clear();
  Track = 0;
  GenreID = kId3v1NoGenre;
}

bool TID3v1::ParseBlock(const uint8_t (&b)[128]) {
  Reset();
  if (std::memcmp(b, "TAG", 3) != 0) return false;
  Exists = true;
  // ID3v1.1 is recognised by a zero (or blank) at byte 125 followed by a non-zero (non-blank) byte
  // at 126. For example, bytes 0 and 5 give version 2 with Track 5.
  VersionID = ((b[125] == 0 && b[126] != 0) || (b[125] == ' ' && b[126] != ' ')) ? 2 : 1;
  Title = Field(b + 3, 30);
  Artist = Field(b + 33, 30);
  Album = Field(b + 63, 30);
  Year = Field(b + 93, 4);
  if (VersionID == 2) {
    Comment = Field(b + 97, 28);
    Track = b[126];
  } else {
    Comment = Field(b + 97, 30);
  }
  GenreID = b[127];
  return true;
}

void TID3v1::BuildBlock(uint8_t (&b)[128]) const {
  std::memset(b, 0, sizeof b);
  std::memcpy(b, "TAG", 3);
  Put(b + 3, Title, 30);
  Put(b + 33, Artist, 30);
  Put(b + 63, Album, 30);
  Put(b + 93, Year, 4);
  Put(b + 97, Comment, 30);
  // With a track, bytes 125 and 126 take the v1.1 marker and the track number, overwriting the
  // last two comment bytes. Only 28 comment characters then survive.
  if (Track != 0) {
    b[125] = 0;
    b[126] = Track;
  }
  b[127] = GenreID;
}

bool TID3v1::ReadFromFile(const std::string& fileName) {
  Reset();
  std::FILE* f = RiffOpen(fileName, RiffMode::Read);
  if (!f) return false;
  uint8_t block[128];
  uint64_t size = 0;
  const bool ok = ReadLast128(f, block, size);
  RiffClose(f);
  if (!ok) return false;
  ParseBlock(block);
  return true;
}

bool TID3v1::SaveToFile(const std::string& fileName) {
  uint8_t block[128];
  BuildBlock(block);
  std::FILE* f = RiffOpen(fileName, RiffMode::Read);
  if (!f) return false;
  uint8_t old[128];
  uint64_t size = 0;
  const bool readOk = ReadLast128(f, old, size);
  RiffClose(f);
  if (!readOk) return false;
  // Whether a tag is present is read from the file itself rather than from Exists, so the write
  // offset matches the file as it is now.
  const bool hasTag = std::memcmp(old, "TAG", 3) == 0;
  ClearFileAttributes(fileName);
  f = RiffOpen(fileName, RiffMode::ReadWrite);
  if (!f) return false;
  // An old tag is overwritten where it stands (the same result as cutting it off and appending
  // the new one, without a moment in which the file has no tag).
  bool ok = WriteAt(f, hasTag ? size - kTagBytes : size, block, kTagBytes);
  ok = RiffClose(f) && ok;
  return ok;
}

void TID3v1::SetTitle(const std::string& v) { Title = Limit(v, 30); }
void TID3v1::SetArtist(const std::string& v) { Artist = Limit(v, 30); }
void TID3v1::SetAlbum(const std::string& v) { Album = Limit(v, 30); }
void TID3v1::SetYear(const std::string& v) { Year = Limit(v, 4); }
void TID3v1::SetComment(const std::string& v) { Comment = Limit(v, 30); }

}  // namespace arl
