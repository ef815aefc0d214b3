/*
 * Reads ID3v2.2 to 2.4 tags at the start of a file or buffer into UTF-8 fields, and writes them
 * back as ID3v2.3. ReadFromSource walks the frames after the ten-byte header and keeps the text of
 * known frame types in slots. It then merges each main field with its fallback frame. BuildTag
 * encodes the non-empty fields as frames and pads the tag. SaveToFile overwrites an existing tag
 * in place when the new tag fits that tag's exact size; otherwise it writes the tag plus the rest
 * of the old file to a replacement file. Id3v2FromId3v1 turns a v1 tag's ISO-8859-1 texts into a
 * v2 tag.
 */
#include "ID3v2.h"

#include <array>
#include <cstring>
#include <limits>

#include "FileOps.h"
#include "ID3v1.h"
#include "Id3Sources.h"
#include "Id3Text.h"
#include "Riff.h"

namespace arl {

namespace {

constexpr std::size_t kSlots = 16;
// Bytes of a frame read: room for the longest text kept in any encoding.
constexpr std::size_t kFrameReadBytes = 1024;
// Characters kept of a frame's text: what 250 bytes of an ISO-8859-1 frame hold (a comment's
// language and terminator and a link's terminator take their share).
constexpr std::size_t kFrameTextChars = 249;
constexpr std::size_t kCommentChars = 245;
constexpr std::size_t kLinkChars = 248;
// Both ID tables follow the order of Slot, so a frame ID's index in either table is its Slot
// value. BuildTag writes only the first twelve, using the four-letter IDs.
constexpr std::array<const char*, kSlots> kFrames34 = {"TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON",
                                                       "COMM", "TCOM", "TENC", "TCOP", "TLAN", "WXXX",
                                                       "TDRC", "TOPE", "TIT1", "TOAL"};
constexpr std::array<const char*, kSlots> kFrames2 = {"TT2", "TP1", "TAL", "TRK", "TYE", "TCO", "COM", "TCM",
                                                      "TEN", "TCR", "TLA", "WXX", "TOR", "TOA", "TT1", "TOT"};
enum Slot { kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment, kComposer, kEncoder, kCopyright,
            kLanguage, kLink, kYear2, kArtist2, kTitle2, kAlbum2 };

// Bytes up to 32 are removed from both ends. UTF-8 bytes above 127 are never removed, so multibyte
// characters stay whole.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<uint8_t>(s[b]) <= 32) ++b;
  while (e > b && static_cast<uint8_t>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// The text of a frame's payload (encoding byte first), as UTF-8: text frames hold the text;
// comments an encoding, a language, a terminated description, then the text; user links an
// encoding, a terminated description, then an ISO-8859-1 address.
std::string FrameText(const uint8_t* payload, std::size_t size, Slot slot) {
  if (size == 0) return {};
  const uint8_t encoding = payload[0];
  std::size_t at = 1;
  if (slot == kComment) {
    if (size < 4) return {};
    at = 4;
  }
  if (slot == kComment || slot == kLink) {
    std::size_t used = 0;
    // The description is decoded only to learn its length including its terminator (`used`), so
    // that the text after it can be found.
    DecodeId3Text(payload + at, size - at, encoding, &used);
    at += used;
    // The address after the description is decoded as encoding 0, whatever the frame's encoding
    // byte says.
    if (slot == kLink) return Utf8Prefix(DecodeId3Text(payload + at, size - at, 0), kLinkChars);
  }
  return Utf8Prefix(DecodeId3Text(payload + at, size - at, encoding), slot == kComment ? kCommentChars : kFrameTextChars);
}

uint8_t TrackNumber(const std::string& text) {
  std::string t = text;
  // Only the part before a slash counts, so "3/12" gives 3.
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
  // Only the low eight bits are kept: "300" gives 44 and "-1" gives 255. Non-digits, a bare sign
  // and values beyond the int32 range give 0.
  return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(value)) & 0xFFu);
}

uint64_t SevenBitSize(const uint8_t* b) {
  // Each byte carries seven bits, so bytes 00 00 02 01 give 2 * 128 + 1 = 257.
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
  // The stored size does not include the ten-byte header, so it is added back. Flag bit 0x10 marks
  // a ten-byte footer, which is added too.
  h.tagSize = SevenBitSize(b + 6) + ((b[5] & 0x10) ? 20 : 10);
  // A size that runs past the end of the source sets tagSize to 0. This stops the frame walk and,
  // on save, forces a full rewrite.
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
  // Unsupported versions and oversized tags still set Exists, VersionID and Size but leave the
  // texts empty.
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
    // Frame IDs start with an uppercase letter; anything else is taken as the zero padding after
    // the last frame.
    if (fh[0] < 'A' || fh[0] > 'Z') break;  // padding
    uint64_t frameSize;
    // v2.2 sizes are 24-bit, v2.3 sizes are plain big-endian 32-bit, and v2.4 sizes use seven bits
    // per byte like the tag size.
    if (v2) {
      frameSize = (static_cast<uint64_t>(fh[3]) << 16) | (static_cast<uint64_t>(fh[4]) << 8) | fh[5];
    } else if (VersionID == 3) {
      frameSize = (static_cast<uint64_t>(fh[4]) << 24) | (static_cast<uint64_t>(fh[5]) << 16) |
                  (static_cast<uint64_t>(fh[6]) << 8) | fh[7];
    } else {
      frameSize = SevenBitSize(fh + 4);
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
      if (std::memcmp(fh, ids[i], idBytes) != 0) continue;
      // Only the first 1024 payload bytes are read. `got` gives the valid length after a short
      // read.
      uint8_t payload[kFrameReadBytes] = {};
      const std::size_t want = frameSize < kFrameReadBytes ? static_cast<std::size_t>(frameSize) : kFrameReadBytes;
      const std::size_t got = want > 0 ? src.ReadAt(pos + headerBytes, payload, want) : 0;
      const Slot slot = static_cast<Slot>(i);
      // Slots other than the comment and the link are decoded as plain text frames, hence kTitle.
      // A later frame with the same ID replaces an earlier frame's text.
      slots[i] = FrameText(payload, got, slot == kComment || slot == kLink ? slot : kTitle);
      break;
    }
    // pos moves past the header and payload whether or not the frame was kept.
    pos += headerBytes + frameSize;
  }

  // The main frame wins unless it trims to empty. For example, an empty TIT2 alongside a TIT1
  // gives TIT1's text as Title.
  auto pick = [&slots](Slot first, Slot second) {
    std::string t = Trim(slots[first]);
    return t.empty() ? Trim(slots[second]) : t;
  };
  Title = pick(kTitle, kTitle2);
  Artist = pick(kArtist, kArtist2);
  Album = pick(kAlbum, kAlbum2);
  Track = TrackNumber(Trim(slots[kTrack]));
  Year = Trim(slots[kYear]);
  // The fallback year text is cut to four characters, so a timestamp of the form YYYY-MM-DD gives
  // YYYY.
  if (Year.empty()) Year = Trim(Utf8Prefix(Trim(slots[kYear2]), 4));
  std::string genre = slots[kGenre];
  // Only the text after the last ")" is kept, so "(17)Rock" gives "Rock" and a bare "(17)" gives
  // an empty Genre.
  if (const auto paren = genre.rfind(')'); paren != std::string::npos) genre = genre.substr(paren + 1);
  Genre = Trim(genre);
  Comment = Trim(slots[kComment]);
  Link = Trim(slots[kLink]);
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
  // Each frame's payload: its encoding byte and text (ISO-8859-1 when the text allows it, so such
  // tags keep their exact bytes; UTF-16 with a byte-order mark otherwise).
  std::array<std::vector<uint8_t>, 12> slots;
  auto text = [](const std::string& value) {
    // An empty field gives no payload, and so no frame at all.
    if (value.empty()) return std::vector<uint8_t>{};
    uint8_t encoding = 0;
    std::vector<uint8_t> bytes = EncodeId3Text(value, false, encoding);
    bytes.insert(bytes.begin(), encoding);
    return bytes;
  };
  slots[kTitle] = text(Title);
  slots[kArtist] = text(Artist);
  slots[kAlbum] = text(Album);
  if (Track != 0) slots[kTrack] = text(std::to_string(Track));
  slots[kYear] = text(Year);
  slots[kGenre] = text(Genre);
  if (!Comment.empty()) {
    uint8_t encoding = 0;
    const std::vector<uint8_t> body = EncodeId3Text(Comment, false, encoding);
    // The comment payload is the encoding byte, the language "eng", an empty description in the
    // same encoding with its terminator, and then the text.
    slots[kComment] = {encoding, 'e', 'n', 'g'};
    const std::vector<uint8_t> description = EncodeId3TextAs("", encoding, true);
    slots[kComment].insert(slots[kComment].end(), description.begin(), description.end());
    slots[kComment].insert(slots[kComment].end(), body.begin(), body.end());
  }
  slots[kComposer] = text(Composer);
  slots[kEncoder] = text(Encoder);
  slots[kCopyright] = text(Copyright);
  slots[kLanguage] = text(Language);
  if (!Link.empty()) {
    // An address is ISO-8859-1; one with characters beyond it is written with its non-ASCII
    // UTF-8 bytes in %XX form.
    std::string address;
    if (!Utf8ToLatin1(Link, address)) {
      address.clear();
      static const char kHex[] = "0123456789ABCDEF";
      for (const char c : Link) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
          address.push_back(c);
        } else {
          // A character outside ISO-8859-1 becomes its UTF-8 bytes in %XX form, so "€" (E2 82 AC)
          // becomes "%E2%82%AC"; ASCII bytes stay as they are.
          address += {'%', kHex[b >> 4], kHex[b & 15]};
        }
      }
    }
    slots[kLink] = {0, 0};
    slots[kLink].insert(slots[kLink].end(), address.begin(), address.end());
  }

  // Counts ten bytes for the tag header, plus a ten-byte frame header and the payload for each
  // non-empty frame. A title-only tag with a three-byte payload gives 10 + 10 + 3 = 23.
  uint64_t frameBytes = 10;
  for (const auto& s : slots)
    if (!s.empty()) frameBytes += s.size() + 10;
  // Writing in place needs an existing tag that is at least as large as the frames and no larger
  // than kId3v2TagSize; otherwise the whole file is rewritten.
  const bool needRewrite = !hasTag || oldTagSize < frameBytes || oldTagSize > kId3v2TagSize;
  if (rewrite) *rewrite = needRewrite;
  // Frames larger than the usual tag make a tag of exactly their size.
  const uint64_t padding =
      needRewrite ? (frameBytes < kId3v2TagSize ? kId3v2TagSize - frameBytes : 0) : oldTagSize - frameBytes;
  const uint64_t sizeField = frameBytes + padding - 10;
  // The size field has only 28 usable bits. A larger tag gives an empty vector, which SaveToFile
  // treats as failure.
  if (sizeField > 0x0FFFFFFFu) return {};

  std::vector<uint8_t> tag;
  tag.reserve(static_cast<std::size_t>(frameBytes + padding));
  // "ID3", major version 3, revision 0 and no flags: the tag is always written as v2.3.
  tag.insert(tag.end(), {'I', 'D', '3', 3, 0, 0});
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<uint8_t>((sizeField >> shift) & 0x7Fu));
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::vector<uint8_t>& s = slots[i];
    if (s.empty()) continue;
    tag.insert(tag.end(), kFrames34[i], kFrames34[i] + 4);
    const uint64_t size = s.size();
    // v2.3 frame sizes are plain big-endian, unlike the seven-bit tag size, and are followed by
    // two zero flag bytes.
    for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<uint8_t>((size >> shift) & 0xFFu));
    tag.insert(tag.end(), {0, 0});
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
  // The read-only handle is closed before the file is reopened for writing at offset 0, where
  // exactly the old tag's bytes are replaced.
  if (!rewrite) {
    RiffClose(f);
    f = RiffOpen(fileName, RiffMode::ReadWrite);
    if (!f) return false;
    bool ok = WriteAt(f, 0, tag.data(), tag.size());
    ok = RiffClose(f) && ok;
    return ok;
  }
  // The replacement gets the new tag followed by everything after the old tag, or the whole old
  // file when it had no tag. The target changes only if Commit succeeds.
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

// v1 texts are ISO-8859-1 and v2 fields are UTF-8, so each text is converted. The genre ID becomes
// its name, which is empty for IDs of 148 and above.
TID3v2 Id3v2FromId3v1(const TID3v1& v1) {
  TID3v2 t;
  t.SetTitle(Latin1ToUtf8(v1.Title));
  t.SetArtist(Latin1ToUtf8(v1.Artist));
  t.SetAlbum(Latin1ToUtf8(v1.Album));
  t.SetTrack(v1.Track);
  t.SetYear(Latin1ToUtf8(v1.Year));
  t.SetGenre(Latin1ToUtf8(v1.GetGenre()));
  t.SetComment(Latin1ToUtf8(v1.Comment));
  return t;
}

}  // namespace arl
