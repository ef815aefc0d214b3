// Song information stored as the "id3 " chunk of a WAV file.
#include <cstring>
#include <limits>

#include "FileOps.h"
#include "ID3v2.h"
#include "Id3Sources.h"
#include "Riff.h"

namespace arl {

namespace {

uint64_t Padded(uint64_t size) { return size + (size & 1u); }

// A tag zero-padded to `chunkSize` bytes; an ID3 header's size field is widened to match.
std::vector<uint8_t> PadToChunk(const uint8_t* bytes, std::size_t length, uint32_t chunkSize) {
  std::vector<uint8_t> out(bytes, bytes + length);
  out.resize(chunkSize, 0);
  if (length >= 10 && std::memcmp(bytes, "ID3", 3) == 0 && (bytes[5] & 0x10) == 0 && chunkSize - 10u <= 0x0FFFFFFFu) {
    const uint32_t field = chunkSize - 10u;
    for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>((field >> (21 - 7 * i)) & 0x7Fu);
  }
  return out;
}

// Writes the file anew with the bytes [cutStart, cutEnd) replaced by an "id3 " chunk holding the
// tag and the RIFF size set to `riffSize`, and replaces the original only when complete.
int RewriteWithChunk(const std::string& wav, std::FILE* in, const ChunkInfo& riff, uint64_t cutStart,
                     uint64_t cutEnd, uint64_t riffSize, const uint8_t* bytes, std::size_t length) {
  if (riffSize > std::numeric_limits<uint32_t>::max()) return kId3ChunkNotSaved;
  FileReplacement out(wav);
  if (!out.Open()) return kId3ChunkNotSaved;
  std::FILE* o = out.file();
  uint8_t header[8];
  StoreLE32(header, kFourCCId3);
  StoreLE32(header + 4, static_cast<uint32_t>(length));
  const uint8_t pad = 0;
  bool ok = CopyRange(in, 0, cutStart, o) && std::fwrite(header, 1, 8, o) == 8 &&
            std::fwrite(bytes, 1, length, o) == length && ((length & 1u) == 0 || std::fwrite(&pad, 1, 1, o) == 1) &&
            CopyRange(in, cutEnd, std::numeric_limits<uint64_t>::max(), o) && !std::ferror(in);
  uint8_t size[4];
  StoreLE32(size, static_cast<uint32_t>(riffSize));
  ok = ok && WriteAt(o, riff.dataOffset - 4, size, 4);
  return ok && out.Commit() ? 0 : kId3ChunkNotSaved;
}

// Walks the chunks of the RIFF form looking for "id3 ". `walkEnd` receives the position after the
// last chunk header the walk could read and skip (where a new chunk belongs).
bool FindId3(std::FILE* f, const ChunkInfo& riff, ChunkInfo& found, uint64_t& walkEnd) {
  const uint64_t parentEnd = riff.dataOffset + riff.size;
  uint64_t pos = riff.dataOffset + 4;
  for (;;) {
    walkEnd = pos;
    if (pos + 8 > parentEnd) return false;
    uint8_t h[8];
    if (!ReadAt(f, pos, h, 8)) return false;
    const uint32_t size = LoadLE32(h + 4);
    if (LoadLE32(h) == kFourCCId3) {
      found = ChunkInfo{};
      found.id = kFourCCId3;
      found.size = size;
      found.dataOffset = pos + 8;
      return true;
    }
    pos += 8 + Padded(size);
  }
}

}  // namespace

std::vector<uint8_t> BuildId3ChunkData(const TID3v2& tag) { return tag.BuildTag(false, 0); }

int WriteId3Chunk(const std::string& wavFileName, const uint8_t* bytes, std::size_t length) {
  if (!bytes || length == 0 || length > std::numeric_limits<uint32_t>::max()) return kId3ChunkNotSaved;
  ClearFileAttributes(wavFileName);
  std::FILE* f = RiffOpen(wavFileName, RiffMode::ReadWrite);
  if (!f) return kId3ChunkNotSaved;
  auto finish = [&f](int code) {
    const bool closed = RiffClose(f);
    return code == 0 && !closed ? kId3ChunkNotSaved : code;
  };
  ChunkInfo riff;
  riff.formType = kFourCCWave;
  const int64_t fileSizeSigned = RiffFileSize(f);
  if (fileSizeSigned < 0 || RiffDescend(f, riff, nullptr, kFindRiff) != kRiffOk) return finish(kId3ChunkNotSaved);
  const auto fileSize = static_cast<uint64_t>(fileSizeSigned);
  ChunkInfo ck;
  uint64_t walkEnd = 0;
  if (FindId3(f, riff, ck, walkEnd)) {
    const uint64_t chunkStart = ck.dataOffset - 8;
    const bool intact = ck.dataOffset + ck.size <= fileSize;
    if (length > ck.size || !intact) {
      // Too small for the tag, or cut off by the end of the file: the chunk is replaced through a
      // rewritten file, so the chunks after it are never overwritten.
      // The RIFF size changes by the difference of the two chunk spans.
      const uint64_t oldSpan = 8 + Padded(ck.size);
      const uint64_t grown = static_cast<uint64_t>(riff.size) + 8 + Padded(length);
      if (grown < oldSpan) return finish(kId3ChunkNotSaved);
      return finish(RewriteWithChunk(wavFileName, f, riff, chunkStart, chunkStart + oldSpan, grown - oldSpan, bytes,
                                     length));
    }
    // Large enough: the tag is padded to the chunk's size and written over its contents.
    const std::vector<uint8_t> data = PadToChunk(bytes, length, ck.size);
    return finish(WriteAt(f, ck.dataOffset, data.data(), data.size()) ? 0 : kId3ChunkNotSaved);
  }
  // No chunk yet. It belongs right after the last chunk of the form: at the end of the file (after
  // a missing pad byte, if any), or, when other bytes follow the form, inserted through a rewrite.
  // Either way the form then ends with the new chunk.
  const uint64_t riffSize = walkEnd + 8 + Padded(length) - riff.dataOffset;
  if (walkEnd < fileSize) return finish(RewriteWithChunk(wavFileName, f, riff, walkEnd, walkEnd, riffSize, bytes, length));
  if (walkEnd > fileSize + 1) return finish(kId3ChunkNotSaved);  // the last chunk is cut off
  if (riffSize > std::numeric_limits<uint32_t>::max()) return finish(kId3ChunkNotSaved);
  const uint8_t pad = 0;
  bool ok = walkEnd == fileSize || WriteAt(f, fileSize, &pad, 1);
  ck = ChunkInfo{};
  ck.id = kFourCCId3;
  ck.size = static_cast<uint32_t>(length);
  ok = ok && RiffSeek(f, walkEnd) && RiffCreateChunk(f, ck, 0) == kRiffOk &&
       std::fwrite(bytes, 1, length, f) == length && RiffAscend(f, ck) == kRiffOk;
  uint8_t size[4];
  StoreLE32(size, static_cast<uint32_t>(riffSize));
  ok = ok && WriteAt(f, riff.dataOffset - 4, size, 4);
  return finish(ok ? 0 : kId3ChunkNotSaved);
}

int ReadId3Chunk(const std::string& wavFileName, TID3v2& tag) {
  tag.Reset();
  std::FILE* f = RiffOpen(wavFileName, RiffMode::Read);
  if (!f) return kId3ChunkNotFound;
  ChunkInfo riff;
  riff.formType = kFourCCWave;
  ChunkInfo ck;
  ck.id = kFourCCId3;
  int code = kId3ChunkNotFound;
  if (RiffDescend(f, riff, nullptr, kFindRiff) == kRiffOk && RiffDescend(f, ck, &riff, kFindChunk) == kRiffOk) {
    Id3FileSource src(f, ck.dataOffset, ck.size);
    // The chunk must be present in full, as a read of its contents would need it.
    if (src.Size() == ck.size && tag.ReadFromSource(src)) code = 0;
  }
  RiffClose(f);
  if (code != 0) tag.Reset();
  return code;
}

}  // namespace arl
