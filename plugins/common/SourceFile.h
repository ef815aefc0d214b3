// A WAV file an engine reads itself: the edited file (Reverse, Normalize) or a file to mix in.
#pragma once

#include <cstdint>
#include <string>

#include "EffectPluginApi.h"
#include "WaveFile.h"

namespace arl::fx {

class SourceFile {
 public:
  SourceFile() = default;
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  // Opens `path`; 0, ARL_FX_NO_SOURCE (missing), ARL_FX_READ_FAILED (no PCM WAV) or
  // ARL_FX_FORMATS_DIFFER when its rate, bits or channels differ from `expected`.
  int32_t Open(const std::string& path, const ArlWaveFormatEx& expected);
  // Data bytes in whole frames.
  uint32_t dataBytes() const { return dataBytes_; }
  // Reads exactly `count` bytes at data offset `offset`.
  bool Read(uint32_t offset, uint32_t count, uint8_t* out);

 private:
  WaveReader reader_;
  bool open_ = false;
  uint32_t dataBytes_ = 0;
};

}  // namespace arl::fx
