#include "ID3v2.h"

#include <array>
#include <cstring>
#include <limits>

#include "FileOps.h"
#include "ID3v1.h"
#include "Id3Sources.h"
#include "Riff.h"

namespace arl {

namespace {

constexpr std::size_t kSlots = 16;
constexpr std::size_t kFrameTextBytes = 250;
constexpr std::array<const char*, kSlots> kFrames34 = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON",
                                                       "COMM", "TCOM", "TENC", "TCOP", "TLAN", "WXXX",
                                                       "TDRC", "TOPE", "TIT1", "TOAL"};
constexpr std::array<const char*, kSlots> kFrames2 = {"TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM",
                                                      "TEN", "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT"};
enum Slot { kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kComposer, kEncoder, kCopyright,
            kLanguage, kLink, kYear2, kArtist2, kTitle2, kAlbum2 };

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<uint8_t>(s[b]) <= 32) ++b;
  while (e > b && static_cast<uint8_t>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// Removes everything up to and including the first zero byte (nothing when there is none).
std::string AfterFirstZero(const std::string& s) {
  const auto z = s.find('\0');
  return z == std::string::npos ? s : s.substr(z + 1);
}

uint8_t TrackNumber(const std::string& text) {
  std::string t = text;
  if (const auto slash = t.find('/'); slash != std::string::npos) t = t.substr(0, slash);
  t = Trim(t);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i == t.size()) return 0;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    value = value * 10 + (t[i] - '0');
    if (value > std::numeric_limits<int32_t>::max()) return 0;
  }
  if (negative) value = -value;
  return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFu);
}

uint64_t SevenBitSize(const uint8_t* b) {
  return static_cast<uint64_t>(b[0]) * (1u << 21) + static_cast<uint64_t>(b[1]) * (1u << 14) +
         static_cast<uint64_t>(b[2]) * (1u << 7) + b[3];
}

struct Header {
  bool isId3 = false;
  uint8_t version = 0;
  uint64_t tagSize = 0;  // 0 when larger than the source
};

bool ReadHeader(Id3ByteSource& src, Header& h) {
  uint8_t b[10];
  if (src.ReadAt(0, b, 10) != 10) return false;
  h.isId3 = std::memcmp(b, "ID3", 3) == 0;
  h.version = b[3];
  h.tagSize = SevenBitSize(b + 6) + ((b[5] & 0x10) ? 20 : 10);
  if (h.tagSize > src.Size()) h.tagSize = 0;
  return true;
}

}  // namespace

void TID3v2::Reset() {
  Exists = false;
  VersionID = 0;
  Size = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  Track = 0;
  Year.clear();
  Genre.clear();
  Comment.clear();
  Composer.clear();
  Encoder.clear();
  Copyright.clear();
  Language.clear();
  Link.clear();
}

bool TID3v2::ReadFromSource(Id3ByteSource& src) {
  Reset();
  Header h;
  if (!ReadHeader(src, h)) return false;
  if (!h.isId3) return true;
  Exists = true;
  VersionID = h.version;
  Size = static_cast<int64_t>(h.tagSize);
  if (VersionID < 2 || VersionID > 4 || h.tagSize == 0) return true;

  std::array<std::string, kSlots> slots;
  const bool v2 = VersionID == 2;
  const std::size_t headerBytes = v2 ? 6 : 10;
  const std::size_t idBytes = v2 ? 3 : 4;
  const auto& ids = v2 ? kFrames2 : kFrames34;
  const uint64_t fileSize = src.Size();
  uint64_t pos = 10;
  while (pos < h.tagSize && pos < fileSize) {
    uint8_t fh[10];
    if (src.ReadAt(pos, fh, headerBytes) != headerBytes) break;
    if (fh[0] < 'A' || fh[0] > 'Z') break;  // padding
    uint64_t frameSize;
    if (v2) {
      frameSize = (static_cast<uint64_t>(fh[3]) << 16) | (static_cast<uint64_t>(fh[4]) << 8) | fh[5];
    } else if (VersionID == 3) {
      frameSize = (static_cast<uint64_t>(fh[4]) << 24) | (static_cast<uint64_t>(fh[5]) << 16) |
                  (static_cast<uint64_t>(fh[6]) << 8) | fh[7];
    } else {
      frameSize = SevenBitSize(fh + 4);
    }
    char text[kFrameTextBytes] = {};
    const std::size_t want = frameSize < kFrameTextBytes ? static_cast<std::size_t>(frameSize) : kFrameTextBytes;
    if (want > 0) src.ReadAt(pos + headerBytes, text, want);
    if (text[0] == 0) {
      for (std::size_t i = 0; i < kSlots; ++i) {
        if (std::memcmp(fh, ids[i], idBytes) == 0) {
          slots[i].assign(text, kFrameTextBytes);
          break;
        }
      }
    }
    pos += headerBytes + frameSize;
  }

  auto pick = [&slots](Slot first, Slot second) {
    std::string t = Trim(slots[first]);
    return t.empty() ? Trim(slots[second]) : t;
  };
  Title = pick(kTitle, kTitle2);
  Artist = pick(kArtist, kArtist2);
  Album = pick(kAlbum, kAlbum2);
  Track = TrackNumber(Trim(slots[kTrack]));
  Year = Trim(slots[kYear]);
  if (Year.empty()) Year = Trim(Trim(slots[kYear2]).substr(0, 4));
  std::string genre = slots[kGenre];
  if (const auto paren = genre.rfind(')'); paren != std::string::npos) genre = genre.substr(paren + 1);
  Genre = Trim(genre);
  Comment = Trim(AfterFirstZero(slots[kComment].size() > 4 ? slots[kComment].substr(4) : std::string()));
  Link = Trim(AfterFirstZero(slots[kLink].empty() ? std::string() : slots[kLink].substr(1)));
  Composer = Trim(slots[kComposer]);
  Encoder = Trim(slots[kEncoder]);
  Copyright = Trim(slots[kCopyright]);
  Language = Trim(slots[kLanguage]);
  return true;
}

bool TID3v2::ReadFromBuffer(const uint8_t* data, std::size_t size) {
  Id3MemorySource src(data, size);
  return ReadFromSource(src);
}

bool TID3v2::ReadFromFile(const std::string& fileName) {
  Reset();
  std::FILE* f = RiffOpen(fileName, RiffMode::Read);
  if (!f) return false;
  Id3FileSource src(f, 0, std::numeric_limits<uint64_t>::max());
  const bool ok = ReadFromSource(src);
  RiffClose(f);
  return ok;
}

std::vector<uint8_t> TID3v2::BuildTag(bool hasTag, uint64_t oldTagSize, bool* rewrite) const {
  std::array<std::string, 12> slots;
  slots[kTitle] = Title;
  slots[kArtist] = Artist;
  slots[kAlbum] = Album;
  if (Track != 0) slots[kTrack] = std::to_string(Track);
  slots[kYear] = Year;
  slots[kGenre] = Genre;
  if (!Comment.empty()) slots[kComment] = std::string("eng", 3) + '\0' + Comment;
  slots[kComposer] = Composer;
  slots[kEncoder] = Encoder;
  slots[kCopyright] = Copyright;
  slots[kLanguage] = Language;
  if (!Link.empty()) slots[kLink] = std::string(1, '\0') + Link;

  uint64_t frameBytes = 10;
  for (const auto& s : slots)
    if (!s.empty()) frameBytes += s.size() + 11;
  const bool needRewrite = !hasTag || oldTagSize < frameBytes || oldTagSize > kId3v2TagSize;
  if (rewrite) *rewrite = needRewrite;
  // Frames larger than the usual tag make a tag of exactly their size.
  const uint64_t padding =
      needRewrite ? (frameBytes < kId3v2TagSize ? kId3v2TagSize - frameBytes : 0) : oldTagSize - frameBytes;
  const uint64_t sizeField = frameBytes + padding - 10;
  if (sizeField > 0x0FFFFFFFu) return {};

  std::vector<uint8_t> tag;
  tag.reserve(static_cast<std::size_t>(frameBytes + padding));
  tag.insert(tag.end(), {'I', 'D', '3', 3, 0, 0});
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<uint8_t>((sizeField >> shift) & 0x7Fu));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string& s = slots[i];
    if (s.empty()) continue;
    tag.insert(tag.end(), kFrames34[i], kFrames34[i] + 4);
    const uint64_t size = s.size() + 1;
    for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<uint8_t>((size >> shift) & 0xFFu));
    tag.insert(tag.end(), {0, 0, 0});
    tag.insert(tag.end(), s.begin(), s.end());
  }
  tag.resize(static_cast<std::size_t>(frameBytes + padding), 0);
  return tag;
}

bool TID3v2::SaveToFile(const std::string& fileName) {
  std::FILE* f = RiffOpen(fileName, RiffMode::Read);
  Header h;
  if (f) {
    Id3FileSource src(f, 0, std::numeric_limits<uint64_t>::max());
    if (!ReadHeader(src, h)) h = Header{};
  }
  bool rewrite = false;
  const std::vector<uint8_t> tag = BuildTag(h.isId3, h.tagSize, &rewrite);
  if (tag.empty() || !f) {
    RiffClose(f);
    return false;
  }
  ClearFileAttributes(fileName);
  if (!rewrite) {
    RiffClose(f);
    f = RiffOpen(fileName, RiffMode::ReadWrite);
    if (!f) return false;
    bool ok = WriteAt(f, 0, tag.data(), tag.size());
    ok = RiffClose(f) && ok;
    return ok;
  }
  FileReplacement out(fileName);
  bool ok = out.Open() && std::fwrite(tag.data(), 1, tag.size(), out.file()) == tag.size() &&
            CopyRange(f, h.isId3 ? h.tagSize : 0, std::numeric_limits<uint64_t>::max(), out.file());
  ok = ok && !std::ferror(f);
  RiffClose(f);
  return ok && out.Commit();
}

namespace {
std::string Clean(const std::string& v) { return Trim(v); }
}  // namespace

void TID3v2::SetTitle(const std::string& v) { Title = Clean(v); }
void TID3v2::SetArtist(const std::string& v) { Artist = Clean(v); }
void TID3v2::SetAlbum(const std::string& v) { Album = Clean(v); }
void TID3v2::SetYear(const std::string& v) { Year = Clean(v); }
void TID3v2::SetGenre(const std::string& v) { Genre = Clean(v); }
void TID3v2::SetComment(const std::string& v) { Comment = Clean(v); }
void TID3v2::SetComposer(const std::string& v) { Composer = Clean(v); }
void TID3v2::SetCopyright(const std::string& v) { Copyright = Clean(v); }
void TID3v2::SetLanguage(const std::string& v) { Language = Clean(v); }
void TID3v2::SetLink(const std::string& v) { Link = Clean(v); }

TID3v2 Id3v2FromId3v1(const TID3v1& v1) {
  TID3v2 t;
  t.SetTitle(v1.Title);
  t.SetArtist(v1.Artist);
  t.SetAlbum(v1.Album);
  t.SetTrack(v1.Track);
  t.SetYear(v1.Year);
  t.SetGenre(v1.GetGenre());
  t.SetComment(v1.Comment);
  return t;
}

}  // namespace arl
