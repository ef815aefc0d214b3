// WmaReader: opens a WMA (ASF) file through a FileReadStream, selects its audio stream, decodes it
// and hands out the decoded audio as 16-bit PCM blocks, one decoded frame at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AsfHeaderInfo.h"
#include "FileReadStream.h"

namespace wmastream {

// The 18-byte WAVEFORMATEX of the decoded output (PCM, cbSize 0).
struct PcmFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 16;
  uint16_t cbSize = 0;
};

class WmaReader {
 public:
  enum class ReadResult { kSample, kNoMoreSamples, kFailed };

  WmaReader();
  ~WmaReader();
  WmaReader(const WmaReader&) = delete;
  WmaReader& operator=(const WmaReader&) = delete;

  // Opens `path` with the range [start, end) in 100-nanosecond units; 0 and 0 give the whole
  // file, an end at or before the start reads to the end. Paths that are empty or begin with
  // "http" (any case) are refused. False when the file cannot be opened.
  bool Open(const std::string& path, uint64_t start100ns, uint64_t end100ns);
  void Close();

  // The format every block is delivered in; false when the file has no decodable audio stream.
  bool GetOutputFormat(PcmFormat& format) const;

  // The next decoded block, replacing the contents of `block`.
  ReadResult ReadSample(std::vector<uint8_t>& block);

  // Header values read at open time; false when the header could not be parsed.
  bool HeaderInfo(AsfHeaderInfo& info) const;

  // The stream's number in the file (1-based) of the selected audio stream; 0 when none.
  int AudioStreamNumber() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// While one lives, FFmpeg's log messages on this thread are dropped (they would otherwise land on
// the host program's standard error).
class QuietFfmpegLog {
 public:
  QuietFfmpegLog();
  ~QuietFfmpegLog();
  QuietFfmpegLog(const QuietFfmpegLog&) = delete;
  QuietFfmpegLog& operator=(const QuietFfmpegLog&) = delete;
};

// True when the path names a network address rather than a file ("http" prefix, any case).
bool IsNetworkPath(const std::string& path);

}  // namespace wmastream
