// Fuzz target: OpenWaveForReading + ReadWaveData over a file's whole sample data.
#include <vector>

#include "FuzzFile.h"
#include "WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace arl;
  formatsfuzz::CleanUpAtExit();
  const std::string path = formatsfuzz::WriteInput("in.wav", data, size);
  WaveReader r;
  const int code = OpenWaveForReading(path, r);
  // A handle must be open exactly when the code is 5000, since a failed open clears the record.
  if ((code == kWaveOk) != (r.file != nullptr)) formatsfuzz::Fail("reader state does not match its code");
  if (code == kWaveOk) {
    if (r.format.blockAlign == 0) formatsfuzz::Fail("open reader with block align 0");
    std::vector<uint8_t> block(kWaveBlockBytes);
    uint64_t total = 0;
    // Reads the whole data chunk in block-sized steps, so 100000 bytes take 65520 and then 34480.
    // A chunk that claims more bytes than the file holds ends the loop early.
    for (uint32_t at = 0; at < r.dataSize;) {
      uint32_t got = 0;
      const uint32_t want = r.dataSize - at < kWaveBlockBytes ? r.dataSize - at : kWaveBlockBytes;
      if (ReadWaveData(r, at, want, got, block.data()) != kWaveOk) break;
      if (got == 0 || got > want) formatsfuzz::Fail("bytes read out of range");
      at += got;
      total += got;
    }
    // Positioned reads cannot return bytes past the end of the file, so the sum stays within the
    // input size.
    if (total > size) formatsfuzz::Fail("read more sample bytes than the file holds");
    uint32_t got = 0;
    // An offset equal to dataSize is still accepted (only a larger offset is refused), so this
    // tests the read at the end edge; the code is not checked.
    ReadWaveData(r, r.dataSize, 16, got, block.data());
    CloseWaveReader(r);
    if (r.file != nullptr) formatsfuzz::Fail("closed reader keeps a handle");
  }
  return 0;
}
