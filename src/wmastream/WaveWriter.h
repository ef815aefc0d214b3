// WaveWriter: writes the decoded output as a RIFF/WAVE file with an 18-byte "fmt " chunk and one
// "data" chunk (46-byte header); the chunk sizes are filled in when the file is finished, so a
// file finished early is still well-formed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "WmaReader.h"

namespace wmastream {

inline constexpr uint32_t kWaveHeaderSize = 46;
// The most sample data one file can describe: the RIFF size (data + 38) must fit in 32 bits.
inline constexpr uint64_t kMaxWaveData = 0xFFFFFFFFull - 38 - 1;

class WaveWriter {
 public:
  WaveWriter() = default;
  ~WaveWriter();
  WaveWriter(const WaveWriter&) = delete;
  WaveWriter& operator=(const WaveWriter&) = delete;

  bool Create(const std::string& path, const PcmFormat& format);
  // False on a short write or when the data would outgrow what a WAV file can hold.
  bool Write(const uint8_t* data, size_t size);
  // Writes the chunk sizes and closes the file. False when any of it fails.
  bool Finish();

  uint64_t DataSize() const { return dataSize_; }

 private:
  FILE* file_ = nullptr;
  uint64_t dataSize_ = 0;
};

}  // namespace wmastream
