/*
 * Writes PCM into a WAV file in three steps. Create lays down a 46-byte header whose size fields
 * describe an empty data chunk. Write appends raw bytes and counts them. Finish adds the pad byte,
 * rewrites the RIFF size at offset 4 and the data size at offset 42, then closes the file. Calls
 * go Create, then Write any number of times, then Finish; Create refuses while a file is open.
 */
#include "WaveWriter.h"

#include <cstring>

namespace wmastream {
namespace {

constexpr size_t kWriteBuffer = 256 * 1024;

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

WaveWriter::~WaveWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WaveWriter::Create(const std::string& path, const PcmFormat& format) {
  if (file_ != nullptr) return false;
  // The "e" mode letter is the glibc extension that opens the file close-on-exec.
  file_ = std::fopen(path.c_str(), "wbe");
  if (file_ == nullptr) return false;
  std::setvbuf(file_, nullptr, _IOFBF, kWriteBuffer);
  uint8_t h[kWaveHeaderSize];
  std::memcpy(h + 0, "RIFF", 4);
  // This placeholder covers the header alone (46 - 8 = 38) until Finish adds the data.
  Put32(h + 4, kWaveHeaderSize - 8);
  std::memcpy(h + 8, "WAVE", 4);
  std::memcpy(h + 12, "fmt ", 4);
  // 18 bytes: the 16-byte PCM format fields plus cbSize.
  Put32(h + 16, 18);
  Put16(h + 20, format.formatTag);
  Put16(h + 22, format.channels);
  Put32(h + 24, format.sampleRate);
  Put32(h + 28, format.avgBytesPerSec);
  Put16(h + 32, format.blockAlign);
  Put16(h + 34, format.bitsPerSample);
  Put16(h + 36, format.cbSize);
  std::memcpy(h + 38, "data", 4);
  // The data size stays 0 until Finish, so a file that is never finished reads as empty.
  Put32(h + 42, 0);
  dataSize_ = 0;
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool WaveWriter::Write(const uint8_t* data, size_t size) {
  if (file_ == nullptr) return false;
  // dataSize_ never goes above kMaxWaveData, so the subtraction cannot wrap.
  if (size > kMaxWaveData - dataSize_) return false;
  const size_t written = std::fwrite(data, 1, size, file_);
  // Only bytes actually written are counted, so after a short write the sizes that Finish records
  // still match the file.
  dataSize_ += written;
  return written == size;
}

bool WaveWriter::Finish() {
  if (file_ == nullptr) return false;
  bool ok = true;
  // RIFF pads an odd-sized chunk with one byte, counted in the RIFF size.
  uint64_t padded = dataSize_;
  if ((dataSize_ & 1) != 0) {
    const uint8_t zero = 0;
    // Each step is evaluated before "&& ok", so later steps still run after an earlier one fails,
    // and ok keeps the first failure.
    ok = std::fwrite(&zero, 1, 1, file_) == 1 && ok;
    ++padded;
  }
  uint8_t size[4];
  // Example: 3 data bytes give a padded size of 4 and a RIFF size of 4 + 38 = 42, while the data
  // chunk size stays 3.
  Put32(size, static_cast<uint32_t>(padded + kWaveHeaderSize - 8));
  ok = std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4 && ok;
  Put32(size, static_cast<uint32_t>(dataSize_));
  ok = std::fseek(file_, 42, SEEK_SET) == 0 && std::fwrite(size, 1, 4, file_) == 4 && ok;
  ok = std::fflush(file_) == 0 && ok;
  ok = std::fclose(file_) == 0 && ok;
  // Cleared even when fclose fails, so the destructor never closes the file a second time.
  file_ = nullptr;
  return ok;
}

}  // namespace wmastream
