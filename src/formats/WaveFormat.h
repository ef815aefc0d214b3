// The PCM format block as stored in every "fmt " chunk the program writes (18 bytes, little-endian).
#pragma once

#include <array>
#include <cstdint>

namespace arl {

struct WaveFormat {
  uint16_t formatTag = 0;       // 1 = PCM
  uint16_t channels = 0;        // 1 or 2
  uint32_t samplesPerSec = 0;   // Hz
  uint32_t avgBytesPerSec = 0;  // samplesPerSec × blockAlign
  uint16_t blockAlign = 0;      // channels × bits / 8
  uint16_t bitsPerSample = 0;   // 8 or 16
  uint16_t cbSize = 0;

  static constexpr std::size_t kBytes = 18;

  // The PCM block for a rate, bits and channel count (block align in 16-bit arithmetic).
  static WaveFormat Pcm(uint32_t rate, uint16_t bits, uint16_t channels);

  std::array<uint8_t, kBytes> Serialize() const;
  // Parses `size` bytes (at most 18); bytes not supplied stay zero.
  static WaveFormat Parse(const uint8_t* bytes, std::size_t size);

  bool operator==(const WaveFormat&) const = default;
};

// Bytes moved per block by every streaming caller: a multiple of every block align (1, 2, 4).
inline constexpr uint32_t kWaveBlockBytes = 65520;

}  // namespace arl
