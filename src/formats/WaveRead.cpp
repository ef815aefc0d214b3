// The random-access WAV reader, the format probe, the file information query and the header
// check of the waveform display. All share one chunk walk: RIFF "WAVE", then "fmt ", then "data".
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "WaveFile.h"

namespace arl {

namespace {

// Outcome of the shared chunk walk, in the order the steps run.
enum class Walk { Ok, Open, Riff, Fmt, FmtRead, Data };

struct WalkResult {
  Walk stage = Walk::Open;
  int riffCode = 0;  // chunk-layer code for Riff / Fmt
  std::FILE* file = nullptr;
  ChunkInfo riff, fmt, data;
  WaveFormat format;
};

// `wholeFmt`: the whole "fmt " chunk must be present (else only min(size, 18) bytes are read).
// On success the file stays open in the result; otherwise it is closed.
WalkResult WalkWave(const std::string& fileName, bool wholeFmt) {
  WalkResult r;
  r.file = RiffOpen(fileName, RiffMode::Read);
  if (!r.file) return r;
  auto fail = [&r](Walk stage, int code) {
    RiffClose(r.file);
    r.stage = stage;
    r.riffCode = code;
    return r;
  };
  r.riff.formType = kFourCCWave;
  if (int c = RiffDescend(r.file, r.riff, nullptr, kFindRiff); c != kRiffOk) return fail(Walk::Riff, c);
  r.fmt.id = kFourCCFmt;
  if (int c = RiffDescend(r.file, r.fmt, &r.riff, kFindChunk); c != kRiffOk) return fail(Walk::Fmt, c);
  const uint32_t want = r.fmt.size < WaveFormat::kBytes ? r.fmt.size : static_cast<uint32_t>(WaveFormat::kBytes);
  uint8_t block[WaveFormat::kBytes] = {};
  if (std::fread(block, 1, want, r.file) != want) return fail(Walk::FmtRead, 0);
  if (wholeFmt) {
    const int64_t size = RiffFileSize(r.file);
    if (size < 0 || r.fmt.dataOffset + r.fmt.size > static_cast<uint64_t>(size)) return fail(Walk::FmtRead, 0);
  }
  r.format = WaveFormat::Parse(block, want);
  if (RiffAscend(r.file, r.fmt) != kRiffOk) return fail(Walk::Data, 0);
  r.data.id = kFourCCData;
  if (RiffDescend(r.file, r.data, &r.riff, kFindChunk) != kRiffOk) return fail(Walk::Data, 0);
  r.stage = Walk::Ok;
  return r;
}

// A PCM block the streaming callers can divide by.
bool UsablePcm(const WaveFormat& f) { return f.blockAlign != 0 && f.channels != 0 && f.bitsPerSample != 0; }

// The reader's checks; on 5000 the file stays open in `r`.
int OpenChecked(const std::string& fileName, WalkResult& r, bool& formatRead) {
  formatRead = false;
  if (fileName.empty()) return kWaveNoName;
  // The reader checks the format tag before looking for "data", so walk in two parts.
  r = WalkWave(fileName, false);
  switch (r.stage) {
    case Walk::Open: return kWaveCannotOpen;
    case Walk::Riff:
    case Walk::Fmt: return r.riffCode;
    case Walk::FmtRead: return kWaveCannotOpen;
    case Walk::Data:
      formatRead = true;
      return r.format.formatTag != 1 ? kWaveNotPcm : kWaveCannotOpen;
    case Walk::Ok: break;
  }
  formatRead = true;
  int code = kWaveOk;
  if (r.format.formatTag != 1) {
    code = kWaveNotPcm;
  } else if (!UsablePcm(r.format)) {
    code = kWaveCannotOpen;
  } else if (r.data.size == 0) {
    code = kWaveEmptyData;
  }
  if (code != kWaveOk) RiffClose(r.file);
  return code;
}

}  // namespace

int OpenWaveForReading(const std::string& fileName, WaveReader& reader, int mode) {
  (void)mode;  // plain reading is the only mode callers use
  CloseWaveReader(reader);
  WalkResult r;
  bool formatRead = false;
  const int code = OpenChecked(fileName, r, formatRead);
  if (code != kWaveOk) return code;
  reader.fileName = fileName;
  reader.format = r.format;
  reader.file = r.file;
  reader.dataSize = r.data.size;
  reader.riff = r.riff;
  reader.fmt = r.fmt;
  reader.data = r.data;
  return kWaveOk;
}

int ReadWaveData(WaveReader& reader, uint32_t offset, uint32_t count, uint32_t& bytesRead, void* buffer) {
  bytesRead = 0;
  if (!reader.file || !buffer || offset > reader.dataSize) return kWaveReadNothing;
  // Sample blocks go straight from the file into the caller's block (positioned reads leave the
  // stream's own position and buffer alone).
  const int fd = fileno(reader.file);
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t pos = reader.data.dataOffset + offset;
  uint32_t total = 0;
  while (total < count) {
    const ssize_t n = ::pread(fd, out + total, count - total, static_cast<off_t>(pos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<uint32_t>(n);
    pos += static_cast<uint64_t>(n);
  }
  bytesRead = total;
  return total > 0 ? kWaveOk : kWaveReadNothing;
}

void CloseWaveReader(WaveReader& reader) {
  RiffClose(reader.file);
  reader = WaveReader{};
}

int ProbeWaveFormat(const std::string& fileName, WaveFormat& format) {
  WalkResult r;
  bool formatRead = false;
  const int code = OpenChecked(fileName, r, formatRead);
  if (formatRead) format = r.format;
  RiffClose(r.file);
  if (code == kWaveCannotOpen && r.stage == Walk::Open) return 0;
  return code;
}

int GetWaveFileInfo(const std::string& fileName, uint32_t* totalFrames, WaveFormat* format) {
  WalkResult r = WalkWave(fileName, true);
  RiffClose(r.file);
  switch (r.stage) {
    case Walk::Open: return 103;
    case Walk::Riff: return 108;
    case Walk::Fmt: return 161;
    case Walk::FmtRead: return 109;
    case Walk::Data: return r.format.blockAlign == 0 ? 109 : 111;
    case Walk::Ok: break;
  }
  if (r.format.blockAlign == 0) return 109;
  const uint32_t frames = r.data.size / r.format.blockAlign;
  if (frames == 0) return 164;
  if (totalFrames) *totalFrames = frames;
  if (format) {
    *format = r.format;
    format->cbSize = 0;  // the seven fields only
  }
  return 0;
}

int ReadWaveDisplayHeader(const std::string& fileName, WaveDisplayHeader& header) {
  header = WaveDisplayHeader{};
  WalkResult r = WalkWave(fileName, true);
  RiffClose(r.file);
  switch (r.stage) {
    case Walk::Open: return 101;
    case Walk::Riff: return 102;
    case Walk::Fmt: return 103;
    case Walk::FmtRead: return 104;
    case Walk::Data: return 105;
    case Walk::Ok: break;
  }
  const WaveFormat& f = r.format;
  if ((f.bitsPerSample != 8 && f.bitsPerSample != 16) || (f.channels != 1 && f.channels != 2) || f.blockAlign == 0)
    return 113;
  header.format = f;
  header.dataOffset = r.data.dataOffset;
  header.dataSize = r.data.size;
  header.totalFrames = r.data.size / f.blockAlign;
  return 0;
}

}  // namespace arl
