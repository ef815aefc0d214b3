// Reading an engine's own source file.
#include "SourceFile.h"

namespace arl::fx {

// Closes the reader only if Open got as far as opening it.
SourceFile::~SourceFile() {
  if (open_) CloseWaveReader(reader_);
}

int32_t SourceFile::Open(const std::string& path, const ArlWaveFormatEx& expected) {
  if (path.empty()) return ARL_FX_NO_SOURCE;
  const int rc = OpenWaveForReading(path, reader_);
  if (rc == kWaveCannotOpen || rc == kWaveNoName) return ARL_FX_NO_SOURCE;
  if (rc != kWaveOk) return ARL_FX_READ_FAILED;
  // Set before the format check, so a file whose format differs is still closed by the destructor.
  open_ = true;
  const WaveFormat& f = reader_.format;
  if (f.samplesPerSec != expected.nSamplesPerSec || f.bitsPerSample != expected.wBitsPerSample ||
      f.channels != expected.nChannels)
    return ARL_FX_FORMATS_DIFFER;
  dataBytes_ = reader_.dataSize - reader_.dataSize % f.blockAlign;
  return ARL_FX_OK;
}

// Loops because a single read may return fewer bytes than asked for. A read that makes no progress
// returns false, which stops an endless loop; `out` may then be partly filled.
bool SourceFile::Read(uint32_t offset, uint32_t count, uint8_t* out) {
  uint32_t done = 0;
  while (done < count) {
    uint32_t got = 0;
    if (ReadWaveData(reader_, offset + done, count - done, got, out + done) != kWaveOk || got == 0) return false;
    done += got;
  }
  return true;
}

}  // namespace arl::fx
