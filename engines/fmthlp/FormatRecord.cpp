/*
 * Reads and writes the 30-byte format record: the WAVEFORMATEX that WaveFormat serializes,
 * followed by three little-endian uint32 options. Also checks whether a target is one the
 * conversion can produce. A bare 18-byte format is accepted and keeps the default options.
 */
#include "FormatRecord.h"

#include <cstring>

namespace arl::fmthlp {

namespace {
uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

ConvertFormat MakeConvertFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  ConvertFormat f;
  f.format = WaveFormat::Pcm(rate, bits, channels);
  // cbSize 12 marks that the options follow.
  f.format.cbSize = kOptionBytes;
  return f;
}

void WriteRecord(const ConvertFormat& f, uint8_t* out) {
  WaveFormat w = f.format;
  // cbSize is forced, so ReadRecord always reads the options back, whatever f.format holds.
  w.cbSize = kOptionBytes;
  const auto bytes = w.Serialize();
  std::memcpy(out, bytes.data(), bytes.size());
  PutU32(out + 18, f.quality);
  PutU32(out + 22, f.dither);
  PutU32(out + 26, 0);
}

bool ReadRecord(const uint8_t* in, std::size_t size, ConvertFormat& out) {
  if (!in || size < WaveFormat::kBytes) return false;
  // Reset first, so that a bare format yields quality 4 and dither 1.
  out = ConvertFormat{};
  out.format = WaveFormat::Parse(in, WaveFormat::kBytes);
  if (out.format.cbSize >= kOptionBytes) {
    // When cbSize says options follow but the buffer is shorter than 30 bytes, the record is
    // rejected.
    if (size < kRecordBytes) return false;
    out.quality = U32(in + 18);
    out.dither = U32(in + 22);
    if (out.quality > 4 || out.dither > 1) return false;
  }
  return true;
}

bool IsSupportedTarget(const WaveFormat& f) {
  if (f.formatTag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000) return false;
  const auto align = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
  // For example, 48000 Hz 16-bit stereo needs blockAlign 4 and avgBytesPerSec 192000.
  return f.blockAlign == align && f.avgBytesPerSec == f.samplesPerSec * align;
}

}  // namespace arl::fmthlp
