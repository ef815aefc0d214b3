// Fuzzes the peak-file reader: the counts it starts with are taken as the expected ones (so the
// length check and the entry reading run) and also checked against fixed expectations; a
// loaded cache is then cut at a range taken from the input.
#include <cstdint>
#include <cstdlib>

#include "DisplayFuzzFile.h"
#include "display/DisplayMath.h"
#include "display/PeakCache.h"
#include "display/PeakFile.h"

using namespace arl::display;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = displayfuzz::WriteInput("in.vtp", data, size);
  uint16_t channels = 2;
  uint32_t blocks = static_cast<uint32_t>(size / 8);
  if (size >= 6) {
    channels = static_cast<uint16_t>(data[0] | (data[1] << 8));
    blocks = static_cast<uint32_t>(data[2]) | (static_cast<uint32_t>(data[3]) << 8) |
             (static_cast<uint32_t>(data[4]) << 16) | (static_cast<uint32_t>(data[5]) << 24);
  }
  PeakCache cache;
  const int code = ReadPeakFile(path, channels, blocks, cache);
  if (code == 0) {
    if (cache.channels.size() != channels || cache.Blocks() != blocks) std::abort();
    if (size != kPeakFileHeaderBytes + static_cast<uint64_t>(channels) * blocks * 4) std::abort();
    if (blocks > (1u << 26)) return 0;
    // Cut a range given by the last bytes of the input out of a file of blocks × 32 frames.
    const uint32_t total = blocks * kBlockFrames;
    const uint32_t a = size >= 8 ? static_cast<uint32_t>(data[size - 1]) * 37u : 0;
    const uint32_t b = size >= 8 ? static_cast<uint32_t>(data[size - 2]) * 53u : 0;
    uint32_t newTotal = 0;
    if (CutCache(cache, a, b, total, newTotal)) {
      if (!cache.Empty() && cache.Blocks() != BlockCount(newTotal)) std::abort();
    }
  } else if (!cache.Empty()) {
    std::abort();
  }
  PeakCache other;
  if (ReadPeakFile(path, 1, 3, other) == 0 && size != kPeakFileHeaderBytes + 12) std::abort();
  return 0;
}
