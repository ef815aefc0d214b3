// WAV file access: the sequential writer, the random-access reader, the format probe, the file
// information query and the header check of the waveform display. Every operation returns a
// code; none throws and none shows a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "Riff.h"
#include "WaveFormat.h"

namespace arl {

// ---- Writer -------------------------------------------------------------------------------
struct WaveWriter;  // opaque; one per file being written
using WaveWriteHandle = WaveWriter*;

// Creates the file with RIFF/WAVE, an 18-byte "fmt " chunk and an empty "data" chunk; returns
// the open handle positioned at the first sample byte, or nullptr (partial file left on disk).
WaveWriteHandle CreateWaveFile(const std::string& fileName, uint32_t rate, uint16_t bits, uint16_t channels);
// Appends `count` bytes. A null handle gives false; on a write error the file is closed, the
// handle becomes nullptr and false is returned.
bool WriteWaveData(WaveWriteHandle& handle, const void* buffer, uint32_t count);
// Writes the data size (and a pad byte when odd) and the RIFF size, then closes; the handle
// becomes nullptr either way. False when a size could not be written or the close failed.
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
// When the RIFF form or the "fmt " chunk is missing the chunk layer's code is returned
// (kRiffChunkNotFound, 265, from Riff.h).

struct WaveReader {
  std::string fileName;
  WaveFormat format;
  std::FILE* file = nullptr;
  uint32_t dataSize = 0;
  ChunkInfo riff, data, fmt;
};

// 5000 (the file stays open in `reader`), 5002, 5003, 5004, 5005 or a chunk-layer code; on
// failure the record is cleared.
// A PCM "fmt " chunk whose block align, channel count or sample width is 0 gives 5003.
int OpenWaveForReading(const std::string& fileName, WaveReader& reader, int mode = 0);
// Reads up to `count` bytes of sample data at byte `offset`: 5000 when something was read.
int ReadWaveData(WaveReader& reader, uint32_t offset, uint32_t count, uint32_t& bytesRead, void* buffer);
void CloseWaveReader(WaveReader& reader);

// Fills only `format`; always closes. 5000, 5002, 5005, a chunk-layer code, or 0 when the file
// cannot be opened; otherwise the same checks and codes as OpenWaveForReading (5003, 5004).
// The format is filled whenever the "fmt " chunk was read (also with 5005).
int ProbeWaveFormat(const std::string& fileName, WaveFormat& format);

// 0 or 103, 108, 161, 109, 111, 164; either output may be null. A "fmt " chunk with block
// align 0 gives 109. Any format tag is accepted.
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
