// The format record of the format helper: the 18-byte WAVEFORMATEX of the target format followed
// by the conversion options (cbSize = 12):
//   offset 0   WAVEFORMATEX: tag 1 (PCM), channels 1/2, rate, bytes per second, block align,
//              bits 8/16, cbSize 12
//   offset 18  uint32 resampling quality: 4 = very high (the only value the dialog writes;
//              0..3 choose the lower libsoxr recipes)
//   offset 22  uint32 dither: 1 = TPDF dither when the bit depth drops (default), 0 = never
//   offset 26  uint32 reserved, 0
// 30 bytes in all. A caller may pass a bare 18-byte WAVEFORMATEX (cbSize 0): the options then
// take their defaults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "WaveFormat.h"

namespace arl::fmthlp {

inline constexpr uint32_t kRecordBytes = 30;
inline constexpr uint16_t kOptionBytes = 12;

struct ConvertFormat {
  WaveFormat format;
  uint32_t quality = 4;
  uint32_t dither = 1;
};

// The rates the dialog offers.
inline constexpr uint32_t kOfferedRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};

ConvertFormat MakeConvertFormat(uint32_t rate, uint16_t bits, uint16_t channels);
void WriteRecord(const ConvertFormat& f, uint8_t* out);  // kRecordBytes bytes
// Reads a record (or a bare WAVEFORMATEX, see above). `size` is what the caller's buffer holds.
bool ReadRecord(const uint8_t* in, std::size_t size, ConvertFormat& out);
// True for a target the conversion can make: PCM, 8/16 bits, 1/2 channels, 1 kHz to 384 kHz,
// block align and byte rate consistent.
bool IsSupportedTarget(const WaveFormat& f);

}  // namespace arl::fmthlp
