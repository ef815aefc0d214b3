// RIFF chunk layer: buffered file open, descend (with chunk-id / form-type search), ascend (size
// patching and pad byte for chunks being written) and chunk creation. All sizes little-endian.
//
// Search rules: a search starts at the current file position and skips whole chunks (size rounded
// up to even) until the wanted chunk is found, the end of the parent chunk is reached or the file
// ends (kRiffChunkNotFound). After a descend the file is positioned at the chunk's first data byte,
// or just after the form type of a "RIFF"/"LIST" chunk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace arl {

// Chunk-layer result codes (0 = success); the values are the ones callers report.
inline constexpr int kRiffOk = 0;
inline constexpr int kRiffCannotOpen = 259;
inline constexpr int kRiffCannotRead = 261;
inline constexpr int kRiffCannotWrite = 262;
inline constexpr int kRiffCannotSeek = 263;
inline constexpr int kRiffChunkNotFound = 265;

constexpr uint32_t FourCC(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

inline constexpr uint32_t kFourCCRiff = FourCC("RIFF");
inline constexpr uint32_t kFourCCList = FourCC("LIST");
inline constexpr uint32_t kFourCCWave = FourCC("WAVE");
inline constexpr uint32_t kFourCCFmt = FourCC("fmt ");
inline constexpr uint32_t kFourCCData = FourCC("data");
inline constexpr uint32_t kFourCCId3 = FourCC("id3 ");

// Chunk flag: the chunk was created for writing; ascending patches its size and adds a pad byte.
inline constexpr uint32_t kChunkDirty = 0x10;

struct ChunkInfo {
  uint32_t id = 0;
  uint32_t size = 0;
  uint32_t formType = 0;    // "RIFF" and "LIST" chunks only
  uint64_t dataOffset = 0;  // file position of the chunk's first data byte (the form type for RIFF/LIST)
  uint32_t flags = 0;
};

enum class RiffMode { Read, ReadWrite, Create };

// Descend flags.
inline constexpr unsigned kFindChunk = 0x10;  // search for ck.id
inline constexpr unsigned kFindRiff = 0x20;   // search for a "RIFF" chunk with form type ck.formType
inline constexpr unsigned kFindList = 0x40;   // search for a "LIST" chunk with form type ck.formType
// Create flags.
inline constexpr unsigned kCreateRiff = 0x20;
inline constexpr unsigned kCreateList = 0x40;

// Size of the I/O buffer every RIFF file gets.
inline constexpr std::size_t kRiffIoBuffer = 1u << 16;

// Opens with an I/O buffer; nullptr on failure. Create truncates or creates (read/write).
std::FILE* RiffOpen(const std::string& fileName, RiffMode mode);
// Closes; false when buffered data could not be written or the close failed.
bool RiffClose(std::FILE*& file);

int RiffDescend(std::FILE* file, ChunkInfo& ck, const ChunkInfo* parent, unsigned flags);
int RiffAscend(std::FILE* file, ChunkInfo& ck);
// Writes the header of a new chunk at the current position (ck.id, ck.size, and ck.formType for
// RIFF/LIST) and marks it dirty.
int RiffCreateChunk(std::FILE* file, ChunkInfo& ck, unsigned flags);

bool RiffSeek(std::FILE* file, uint64_t pos);
// Current position, or -1.
int64_t RiffTell(std::FILE* file);
// File size, or -1.
int64_t RiffFileSize(std::FILE* file);

uint32_t LoadLE32(const uint8_t* p);
uint16_t LoadLE16(const uint8_t* p);
void StoreLE32(uint8_t* p, uint32_t v);
void StoreLE16(uint8_t* p, uint16_t v);

}  // namespace arl
