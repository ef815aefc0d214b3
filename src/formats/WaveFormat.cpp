/*
 * Builds, writes and reads the 18-byte PCM format block, with each field at a fixed offset and
 * stored little-endian through the Riff.h helpers. Serialize and Parse share one layout, so a
 * serialized block parses back to an equal value.
 */
#include "WaveFormat.h"

#include <cstring>

#include "Riff.h"

namespace arl {

WaveFormat WaveFormat::Pcm(uint32_t rate, uint16_t bits, uint16_t channels) {
  WaveFormat f;
  f.formatTag = 1;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  // Integer division truncates the width: 16-bit stereo gives 2 × 2 = 4, and 44100 Hz then gives
  // 176400 bytes per second.
  f.blockAlign = static_cast<uint16_t>(channels * (bits / 8));
  f.avgBytesPerSec = rate * f.blockAlign;
  f.cbSize = 0;
  return f;
}

std::array<uint8_t, WaveFormat::kBytes> WaveFormat::Serialize() const {
  std::array<uint8_t, kBytes> b{};
  StoreLE16(&b[0], formatTag);
  StoreLE16(&b[2], channels);
  StoreLE32(&b[4], samplesPerSec);
  StoreLE32(&b[8], avgBytesPerSec);
  StoreLE16(&b[12], blockAlign);
  StoreLE16(&b[14], bitsPerSample);
  StoreLE16(&b[16], cbSize);
  return b;
}

WaveFormat WaveFormat::Parse(const uint8_t* bytes, std::size_t size) {
  std::array<uint8_t, kBytes> b{};
  // Short input fills only the front of a zeroed block and longer input is cut to 18 bytes, so a
  // 16-byte chunk leaves cbSize 0.
  if (bytes && size > 0) std::memcpy(b.data(), bytes, size < kBytes ? size : kBytes);
  WaveFormat f;
  f.formatTag = LoadLE16(&b[0]);
  f.channels = LoadLE16(&b[2]);
  f.samplesPerSec = LoadLE32(&b[4]);
  f.avgBytesPerSec = LoadLE32(&b[8]);
  f.blockAlign = LoadLE16(&b[12]);
  f.bitsPerSample = LoadLE16(&b[14]);
  f.cbSize = LoadLE16(&b[16]);
  return f;
}

}  // namespace arl
