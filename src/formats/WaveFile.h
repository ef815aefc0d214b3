// WAV file access: the sequential writer, the random-access reader, the format probe, the file
// information query and the header check of the waveform display. Every operation returns a
// code; none throws and none shows a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "WaveFormat.h"

namespace arl {

// ---- Writer -------------------------------------------------------------------------------
struct WaveWriter;  // opaque; one per file being written
using WaveWriteHandle = WaveWriter*;

// Creates the file with RIFF/WAVE, an 18-byte "fmt " chunk and an empty "data" chunk; returns
// the open handle positioned at the first sample byte, or nullptr (partial file left on disk).
WaveWriteHandle CreateWaveFile(const std::string& fileName, uint32_t rate, uint16_t bits, uint16_t channels);
// Appends `count` bytes; on failure the file is closed, the handle becomes nullptr, false.
bool WriteWaveData(WaveWriteHandle& handle, const void* buffer, uint32_t count);
// Writes the data size (and a pad byte when odd) and the RIFF size, then closes.
bool FinishWaveFile(WaveWriteHandle& handle);
// Header with an empty data chunk, closed at once: 0 or 160, 170…176.
int CreateEmptyWaveFile(const std::string& fileName, uint32_t rate, uint16_t bits, uint16_t channels);

// ---- Reader -------------------------------------------------------------------------------
inline constexpr int kWaveOk = 5000;
inline constexpr int kWaveNoName = 5002;
inline constexpr int kWaveCannotOpen = 5003;
inline constexpr int kWaveEmptyData = 5004;
inline constexpr int kWaveNotPcm = 5005;
inline constexpr int kWaveReadNothing = 5006;
// Chunk-layer codes returned when the RIFF form or "fmt " chunk is missing.
inline constexpr int kRiffChunkNotFound = 265;

struct ChunkInfo {
  uint32_t id = 0;
  uint32_t size = 0;
  uint32_t formType = 0;
  uint64_t dataOffset = 0;  // file position of the chunk's first data byte
  uint32_t flags = 0;
};

struct WaveReader {
  std::string fileName;
  WaveFormat format;
  std::FILE* file = nullptr;
  uint32_t dataSize = 0;
  ChunkInfo riff, data, fmt;
};

int OpenWaveForReading(const std::string& fileName, WaveReader& reader, int mode = 0);
// Reads up to `count` bytes of sample data at byte `offset`: 5000 when something was read.
int ReadWaveData(WaveReader& reader, uint32_t offset, uint32_t count, uint32_t& bytesRead, void* buffer);
void CloseWaveReader(WaveReader& reader);

// Fills only `format`; always closes. 5000, 5002, 5005, a chunk-layer code, or 0 when the file
// cannot be opened.
int ProbeWaveFormat(const std::string& fileName, WaveFormat& format);

// 0 or 103, 108, 161, 109, 111, 164; either output may be null.
int GetWaveFileInfo(const std::string& fileName, uint32_t* totalFrames, WaveFormat* format);

// ---- Display header -----------------------------------------------------------------------
struct WaveDisplayHeader {
  WaveFormat format;
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint32_t totalFrames = 0;
};
// The waveform display's own check: 0 or the display codes 101 open, 102 no RIFF WAVE,
// 103 no fmt, 104 fmt unreadable, 105 no data, 113 not 8/16-bit mono/stereo (or block align 0).
int ReadWaveDisplayHeader(const std::string& fileName, WaveDisplayHeader& header);

}  // namespace arl
