/*
 * Reads and writes RIFF chunk headers on stdio files with 64-bit offsets, with little-endian load
 * and store helpers and wrappers for open, close, seek and size. A ChunkInfo holds a chunk's id,
 * size, form type and the file offset of its data. RiffCreateChunk writes a header and marks it
 * dirty. The caller then writes the data, and RiffAscend corrects the size from the file position
 * and adds the pad byte. RiffDescend reads from the current position, so callers seek before it.
 */
#include "Riff.h"

#include <sys/stat.h>

#include <limits>

namespace arl {

// Byte 0 is least significant; e.g. bytes 10 00 00 00 load as 16.
uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t LoadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFFu);
}

void StoreLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFFu);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Read opens "rb" and ReadWrite opens "r+b", so both need an existing file. Create opens "w+b",
// which truncates or creates the file.
std::FILE* RiffOpen(const std::string& fileName, RiffMode mode) {
  if (fileName.empty()) return nullptr;
  const char* how = mode == RiffMode::Read ? "rb" : mode == RiffMode::ReadWrite ? "r+b" : "w+b";
  struct stat existing {};
  if (mode == RiffMode::Create && stat(fileName.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      existing.st_size == 0) {
    // An empty file (a reserved temporary name) is written as it is: truncating it would make some
    // file systems push the whole new content to disk when it is closed.
    how = "r+b";
  }
  std::FILE* f = std::fopen(fileName.c_str(), how);
  if (!f) return nullptr;
  struct stat st {};
  // Opening a directory can succeed on POSIX systems, so fstat rejects it after the open.
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  std::setvbuf(f, nullptr, _IOFBF, kRiffIoBuffer);
  return f;
}

// Sets the caller's pointer to null, so a second close returns true. False means fclose failed,
// which can include a buffered write that could not be flushed.
bool RiffClose(std::FILE*& file) {
  if (!file) return true;
  const bool ok = std::fclose(file) == 0;
  file = nullptr;
  return ok;
}

// Positions that do not fit in off_t are refused instead of being wrapped by the cast.
bool RiffSeek(std::FILE* file, uint64_t pos) {
  if (pos > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) return false;
  return fseeko(file, static_cast<off_t>(pos), SEEK_SET) == 0;
}

int64_t RiffTell(std::FILE* file) { return static_cast<int64_t>(ftello(file)); }

// Flushes first so that buffered writes are counted in st_size. Returns -1 if either the flush or
// fstat fails.
int64_t RiffFileSize(std::FILE* file) {
  if (std::fflush(file) != 0) return -1;
  struct stat st {};
  if (fstat(fileno(file), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

// kFindRiff or kFindList replaces the wanted id and also requires ck.formType to match. kFindChunk
// matches ck.id, and no flag takes the next chunk. For RIFF and LIST the form type is read too,
// but dataOffset stays the header position plus 8. A match leaves the file just after the 8 or 12
// header bytes.
int RiffDescend(std::FILE* file, ChunkInfo& ck, const ChunkInfo* parent, unsigned flags) {
  if (!file) return kRiffCannotRead;
  const uint64_t parentEnd =
      parent ? parent->dataOffset + parent->size : std::numeric_limits<uint64_t>::max();
  uint32_t wantId = ck.id;
  if (flags & kFindRiff) wantId = kFourCCRiff;
  if (flags & kFindList) wantId = kFourCCList;
  const bool search = (flags & (kFindChunk | kFindRiff | kFindList)) != 0;
  const bool wantForm = (flags & (kFindRiff | kFindList)) != 0;
  for (;;) {
    const int64_t at = RiffTell(file);
    if (at < 0) return kRiffCannotSeek;
    const auto pos = static_cast<uint64_t>(at);
    // Without a parent the limit is unbounded, so the walk ends only at a short read at the end of
    // the file.
    if (pos + 8 > parentEnd) return kRiffChunkNotFound;
    uint8_t header[8];
    if (std::fread(header, 1, 8, file) != 8) return kRiffChunkNotFound;
    ChunkInfo found;
    found.id = LoadLE32(header);
    found.size = LoadLE32(header + 4);
    found.dataOffset = pos + 8;
    if (found.id == kFourCCRiff || found.id == kFourCCList) {
      uint8_t form[4];
      if (std::fread(form, 1, 4, file) != 4) return kRiffChunkNotFound;
      found.formType = LoadLE32(form);
    }
    const bool match =
        !search || (found.id == wantId && (!wantForm || found.formType == ck.formType));
    if (match) {
      ck = found;
      return kRiffOk;
    }
    // Skips the data and the pad byte of an odd size; e.g. size 5 with data at 20 continues at 26.
    const uint64_t next = found.dataOffset + found.size + (found.size & 1u);
    if (!RiffSeek(file, next)) return kRiffChunkNotFound;
  }
}

// A dirty chunk's size is taken as the current position minus dataOffset. For example, a chunk
// created with size 0 that then gets 5 bytes of data is patched to size 5, padded at dataOffset+5,
// and left with the position at dataOffset+6.
int RiffAscend(std::FILE* file, ChunkInfo& ck) {
  if (!file) return kRiffCannotWrite;
  if (ck.flags & kChunkDirty) {
    const int64_t at = RiffTell(file);
    if (at < 0 || static_cast<uint64_t>(at) < ck.dataOffset) return kRiffCannotSeek;
    const uint64_t actual = static_cast<uint64_t>(at) - ck.dataOffset;
    if (actual > std::numeric_limits<uint32_t>::max()) return kRiffCannotWrite;
    if (actual != ck.size) {
      uint8_t size[4];
      StoreLE32(size, static_cast<uint32_t>(actual));
      if (!RiffSeek(file, ck.dataOffset - 4) || std::fwrite(size, 1, 4, file) != 4) return kRiffCannotWrite;
      ck.size = static_cast<uint32_t>(actual);
    }
    if (ck.size & 1u) {
      const uint8_t pad = 0;
      if (!RiffSeek(file, ck.dataOffset + ck.size) || std::fwrite(&pad, 1, 1, file) != 1) return kRiffCannotWrite;
    }
    ck.flags &= ~kChunkDirty;
  }
  if (!RiffSeek(file, ck.dataOffset + ck.size + (ck.size & 1u))) return kRiffCannotSeek;
  return kRiffOk;
}

// Writes ck.size as given, which RiffAscend later corrects, at the current position. kCreateRiff
// and kCreateList add the form type, making it the first four data bytes. The flags are replaced
// by kChunkDirty alone.
int RiffCreateChunk(std::FILE* file, ChunkInfo& ck, unsigned flags) {
  if (!file) return kRiffCannotWrite;
  const int64_t at = RiffTell(file);
  if (at < 0) return kRiffCannotSeek;
  if (flags & kCreateRiff) ck.id = kFourCCRiff;
  if (flags & kCreateList) ck.id = kFourCCList;
  uint8_t header[12];
  StoreLE32(header, ck.id);
  StoreLE32(header + 4, ck.size);
  std::size_t n = 8;
  if (flags & (kCreateRiff | kCreateList)) {
    StoreLE32(header + 8, ck.formType);
    n = 12;
  }
  if (std::fwrite(header, 1, n, file) != n) return kRiffCannotWrite;
  ck.dataOffset = static_cast<uint64_t>(at) + 8;
  ck.flags = kChunkDirty;
  return kRiffOk;
}

}  // namespace arl
