/*
 * Reads the ASF header object at the start of a FileReadStream into an AsfHeaderInfo.
 * ReadAsfHeaderInfo checks the header GUID and size, then walks the child objects by a running
 * offset, trusting each object's size only once it fits in what is left of the header. Only the
 * first File Properties object and a Codec List that names a codec are read into memory;
 * ParseFileProperties takes values at fixed offsets, and ParseCodecList reads the first entry
 * through Cursor, a bounds-checked little-endian reader.
 */
#include "AsfHeaderInfo.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FileReadStream.h"

namespace wmastream {
namespace {

using Guid = std::array<uint8_t, 16>;

// GUIDs as stored in the file (first three fields little-endian).
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kFilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                        0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kCodecListObject = {0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11,
                                   0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0xF6};

// Every object starts with its 16-byte GUID and an 8-byte size, and that size counts these 24
// bytes too.
constexpr uint64_t kObjectHeaderSize = 24;
constexpr uint64_t kMaxHeaderObjects = 4096;
constexpr uint64_t kMaxCodecListSize = 1 << 20;
constexpr uint32_t kBroadcastFlag = 0x1;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t U64(const uint8_t* p) { return static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32); }

bool ReadExact(FileReadStream& s, uint8_t* out, size_t n) {
  return s.Read(out, n) == static_cast<int64_t>(n);
}

bool SameGuid(const uint8_t* p, const Guid& g) { return std::memcmp(p, g.data(), g.size()) == 0; }

// Bounded little-endian reader over one object's body.
class Cursor {
 public:
  Cursor(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Skip(size_t n) {
    // Written as a subtraction so a large n cannot overflow at_ + n; at_ never passes the size.
    if (bytes_.size() - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool Get16(uint16_t& v) {
    if (bytes_.size() - at_ < 2) return false;
    v = U16(bytes_.data() + at_);
    at_ += 2;
    return true;
  }
  bool Get32(uint32_t& v) {
    if (bytes_.size() - at_ < 4) return false;
    v = U32(bytes_.data() + at_);
    at_ += 4;
    return true;
  }
  // A UTF-16LE text of `units` code units; it ends at the first zero unit.
  bool GetText(size_t units, std::u16string& text) {
    if ((bytes_.size() - at_) / 2 < units) return false;
    text.clear();
    bool ended = false;
    for (size_t i = 0; i < units; ++i) {
      const char16_t unit = static_cast<char16_t>(U16(bytes_.data() + at_ + 2 * i));
      // Units after the first zero are still consumed, so the cursor lands after the whole field.
      if (unit == 0) ended = true;
      if (!ended) text.push_back(unit);
    }
    at_ += 2 * units;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

bool ParseFileProperties(const std::vector<uint8_t>& body, AsfHeaderInfo& info) {
  // File ID (16), file size (8), creation date (8), data packets (8), play duration (8),
  // send duration (8), preroll (8, ms), flags (4), min/max packet size (4 + 4), max bit rate (4).
  if (body.size() < 80) return false;
  // Durations are in 100 ns units and the preroll is in ms: a play duration of 30,000,000 (3 s)
  // with a 500 ms preroll gives 30,000,000 - 5,000,000 = 25,000,000.
  const uint64_t playDuration = U64(body.data() + 40);
  const uint64_t prerollMs = U64(body.data() + 56);
  const uint32_t flags = U32(body.data() + 64);
  const uint32_t maxBitrate = U32(body.data() + 76);
  info.bitrate = maxBitrate;
  // A broadcast file or a zero play duration leaves duration100ns empty; the bit rate is set
  // either way.
  if ((flags & kBroadcastFlag) == 0 && playDuration != 0) {
    // The multiplication saturates instead of wrapping, and a preroll longer than the play
    // duration gives 0.
    const uint64_t preroll100ns = prerollMs <= UINT64_MAX / 10000 ? prerollMs * 10000 : UINT64_MAX;
    info.duration100ns = playDuration > preroll100ns ? playDuration - preroll100ns : 0;
  }
  return true;
}

bool ParseCodecList(const std::vector<uint8_t>& body, AsfHeaderInfo& info) {
  Cursor c(body);
  uint32_t count = 0;
  // The 16 leading bytes are skipped unread. A count of 0 is a success that leaves hasCodec false.
  if (!c.Skip(16) || !c.Get32(count)) return false;
  if (count == 0) return true;
  uint16_t type = 0;
  uint16_t nameUnits = 0;
  if (!c.Get16(type) || !c.Get16(nameUnits) || !c.GetText(nameUnits, info.codecName)) return false;
  uint16_t descriptionUnits = 0;
  if (!c.Get16(descriptionUnits) || !c.GetText(descriptionUnits, info.codecDescription)) return false;
  uint16_t infoBytes = 0;
  if (!c.Get16(infoBytes) || !c.Skip(infoBytes)) return false;
  info.hasCodec = true;
  return true;
}

}  // namespace

bool ReadAsfHeaderInfo(FileReadStream& stream, AsfHeaderInfo& info) {
  info = AsfHeaderInfo{};
  if (stream.Seek(0, SEEK_SET) != 0) return false;
  uint8_t head[30];
  if (!ReadExact(stream, head, sizeof head) || !SameGuid(head, kHeaderObject)) return false;
  const uint64_t headerSize = U64(head + 16);
  const uint32_t objects = U32(head + 24);
  // The header must cover at least its own head and must not claim more bytes than the stream has.
  if (headerSize < sizeof head || headerSize > static_cast<uint64_t>(stream.Size())) return false;

  uint64_t at = sizeof head;
  bool sawFileProperties = false;
  for (uint32_t i = 0; i < objects && i < kMaxHeaderObjects; ++i) {
    // Too little room left for another object head ends the walk with success.
    if (headerSize - at < kObjectHeaderSize) break;
    uint8_t objHead[kObjectHeaderSize];
    if (stream.Seek(static_cast<int64_t>(at), SEEK_SET) != static_cast<int64_t>(at) ||
        !ReadExact(stream, objHead, sizeof objHead)) {
      return false;
    }
    const uint64_t objSize = U64(objHead + 16);
    // An object that would run past the header makes the whole read fail.
    if (objSize < kObjectHeaderSize || objSize > headerSize - at) return false;
    const uint64_t bodySize = objSize - kObjectHeaderSize;
    const bool isFileProps = SameGuid(objHead, kFilePropertiesObject);
    const bool isCodecList = SameGuid(objHead, kCodecListObject);
    // Only the first of each kind is parsed, and later ones are skipped by size; a Codec List with
    // no entries leaves hasCodec false, so a later Codec List is still parsed.
    if ((isFileProps && !sawFileProperties) || (isCodecList && !info.hasCodec)) {
      if (bodySize > kMaxCodecListSize) return false;
      std::vector<uint8_t> body(static_cast<size_t>(bodySize));
      if (!ReadExact(stream, body.data(), body.size())) return false;
      if (isFileProps) {
        if (!ParseFileProperties(body, info)) return false;
        sawFileProperties = true;
      } else if (!ParseCodecList(body, info)) {
        return false;
      }
    }
    at += objSize;
  }
  return true;
}

}  // namespace wmastream
