// The sequential WAV writer and the empty-file creator. Each handle keeps its own chunk state.
#include "WaveFile.h"

namespace arl {

struct WaveWriter {
  std::FILE* file = nullptr;
  ChunkInfo riff;
  ChunkInfo data;
};

namespace {

void Discard(WaveWriteHandle& handle) {
  if (!handle) return;
  RiffClose(handle->file);
  delete handle;
  handle = nullptr;
}

// Writes the RIFF form, the 18-byte "fmt " chunk and opens the "data" chunk. 0 or the failing
// step's number (0 riff, 1 fmt chunk, 2 format write, 3 fmt ascent, 4 data chunk), 1-based.
int WriteHeader(std::FILE* f, const WaveFormat& format, ChunkInfo& riff, ChunkInfo& data) {
  riff = ChunkInfo{};
  riff.formType = kFourCCWave;
  if (RiffCreateChunk(f, riff, kCreateRiff) != kRiffOk) return 1;
  ChunkInfo fmt;
  fmt.id = kFourCCFmt;
  fmt.size = WaveFormat::kBytes;
  if (RiffCreateChunk(f, fmt, 0) != kRiffOk) return 2;
  const auto block = format.Serialize();
  if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) return 3;
  if (RiffAscend(f, fmt) != kRiffOk) return 4;
  data = ChunkInfo{};
  data.id = kFourCCData;
  if (RiffCreateChunk(f, data, 0) != kRiffOk) return 5;
  return 0;
}

}  // namespace

WaveWriteHandle CreateWaveFile(const std::string& fileName, uint32_t rate, uint16_t bits, uint16_t channels) {
  std::FILE* f = RiffOpen(fileName, RiffMode::Create);
  if (!f) return nullptr;
  auto* w = new WaveWriter;
  w->file = f;
  if (WriteHeader(f, WaveFormat::Pcm(rate, bits, channels), w->riff, w->data) != 0) {
    WaveWriteHandle h = w;
    Discard(h);
    return nullptr;
  }
  return w;
}

bool WriteWaveData(WaveWriteHandle& handle, const void* buffer, uint32_t count) {
  if (!handle || !handle->file) return false;
  if (count == 0) return true;
  if (!buffer || std::fwrite(buffer, 1, count, handle->file) != count) {
    Discard(handle);
    return false;
  }
  return true;
}

bool FinishWaveFile(WaveWriteHandle& handle) {
  if (!handle || !handle->file) return false;
  bool ok = RiffAscend(handle->file, handle->data) == kRiffOk;
  ok = ok && RiffAscend(handle->file, handle->riff) == kRiffOk;
  ok = RiffClose(handle->file) && ok;
  delete handle;
  handle = nullptr;
  return ok;
}

int CreateEmptyWaveFile(const std::string& fileName, uint32_t rate, uint16_t bits, uint16_t channels) {
  std::FILE* f = RiffOpen(fileName, RiffMode::Create);
  if (!f) return 160;
  ChunkInfo riff, data;
  const int step = WriteHeader(f, WaveFormat::Pcm(rate, bits, channels), riff, data);
  int code = 0;
  if (step != 0) {
    code = 169 + step;  // 170 RIFF, 171 fmt chunk, 172 format, 173 fmt ascent, 174 data chunk
  } else if (RiffAscend(f, data) != kRiffOk) {
    code = 175;
  } else if (RiffAscend(f, riff) != kRiffOk) {
    code = 176;
  }
  if (!RiffClose(f) && code == 0) code = 176;
  return code;
}

}  // namespace arl
