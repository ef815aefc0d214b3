// The waveform display's own reading of a WAV file: the header check on top of the WAV layer,
// unbuffered reads of whole frames through one 65520-byte buffer, the peak build and the
// column scan of the close views. No widgets; safe to run on a worker thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "PeakCache.h"

namespace arl::display {

// Display codes (the control's results; arl::DisplayCodeToMessage maps them to messages).
enum DisplayCode : int {
  kDisplayOk = 0,
  kDisplayCannotOpen = 101,
  kDisplayNotWave = 102,
  kDisplayNoFmt = 103,
  kDisplayFmtUnreadable = 104,
  kDisplayNoData = 105,
  kDisplayNoMemory = 106,
  kDisplayReadFailed = 107,
  kDisplayDrawFailed = 109,
  kDisplayCancelled = 110,
  kDisplayNoPeaks = 112,
  kDisplayUnsupported = 113,
  kDisplayPeakNoFile = 114,
  kDisplayPeakNoName = 115,
  kDisplayPeakCannotCreate = 116,
  kDisplayPeakWriteFailed = 117,
  kDisplayFileTimes = 118,
  kDisplayPeakCannotOpen = 119,
  kDisplayPeakReadFailed = 120,
  kDisplayPeakStale = 121,
};

// What the display keeps of a file header.
struct DisplayFormat {
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint64_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint32_t totalFrames = 0;  // data size div block align

  uint32_t BytesPerSample() const { return bitsPerSample / 8u; }
};

// Reads and checks the header of a WAV file for display: 0 or 101…105, 113. Besides the WAV
// layer's checks a block align of 0 or one too small to hold a sample of every channel is 113.
int ReadDisplayFormat(const std::string& fileName, DisplayFormat& format);
// The checks above on fields already read (used by ReadDisplayFormat; exposed for tests).
int CheckDisplayFormat(DisplayFormat& format);

// Bytes per read for a block align: the largest multiple of the block align within 65520 (65520
// itself for block aligns 1, 2 and 4).
uint32_t ReadChunkBytes(uint16_t blockAlign);

// A WAV file opened for the display's unbuffered reads of whole frames.
class FrameReader {
 public:
  FrameReader() = default;
  ~FrameReader();
  FrameReader(const FrameReader&) = delete;
  FrameReader& operator=(const FrameReader&) = delete;

  // 0, 101 (cannot open) or 106 (no buffer). Positions the reader at `firstFrame`; reads stop at
  // `lastFrame` (exclusive). A file shorter than its data chunk claims is 107.
  int Open(const std::string& fileName, const DisplayFormat& format, uint32_t firstFrame, uint32_t lastFrame);
  // Reads the next buffer: `frames` whole frames at `data`. 0, or 107 when nothing could be read
  // although frames remain. frames == 0 at the end.
  int Next(const uint8_t*& data, uint32_t& frames);
  void Close();
  uint64_t BytesWalked() const { return walked_; }

 private:
  std::FILE* file_ = nullptr;
  struct PageFree {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], PageFree> buffer_;  // page-aligned: the copy from the kernel is faster
  size_t bufferSize_ = 0;
  uint16_t blockAlign_ = 1;
  uint64_t remaining_ = 0;  // bytes still to read
  uint64_t walked_ = 0;
};

// Progress and cancellation shared between the worker building peaks and the main thread.
struct PeakBuildControl {
  std::atomic<int> progress{0};  // percent, 100 when finished
  std::atomic<bool> cancel{false};
};

// Builds the cache of every channel in one sequential pass: 0, 106, 107 or 110 (cancelled).
// Progress is Round(99 × bytes walked / data size) while running and 100 at the end; on failure
// the cache is empty.
int BuildPeakCache(const std::string& fileName, const DisplayFormat& format, PeakCache& cache,
                   PeakBuildControl& control);

// The close views: `columns` columns of `zoom` frames from `left`, per channel, read from the
// file. Returns 0 or 101, 106, 107; `filled` is the number of columns that got frames.
int ScanColumns(const std::string& fileName, const DisplayFormat& format, uint32_t left, uint32_t zoom,
                int columns, std::vector<std::vector<ColumnPeak>>& perChannel, int& filled);

}  // namespace arl::display
