// Fuzzes what the display does with a WAV file after the WAV layer has read its header: its own
// format checks, the peak build over the sample data (which must never read past the file or
// the buffer) and the column scans of the close views.
#include <cstdint>
#include <cstdlib>

#include "DisplayFuzzFile.h"
#include "display/DisplayMath.h"
#include "display/PeakCache.h"
#include "display/WaveSource.h"

using namespace arl::display;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = displayfuzz::WriteInput("in.wav", data, size);
  DisplayFormat format;
  if (ReadDisplayFormat(path, format) != 0) return 0;
  if (format.blockAlign == 0 || format.totalFrames != format.dataSize / format.blockAlign) std::abort();
  PeakCache cache;
  PeakBuildControl control;
  const int code = BuildPeakCache(path, format, cache, control);
  if (control.progress.load() != 100) std::abort();
  if (code == 0) {
    if (cache.channels.size() != format.channels || cache.Blocks() != BlockCount(format.totalFrames)) std::abort();
    for (const auto& ch : cache.channels) {
      for (const PeakPair& p : ch) {
        if (p.min > p.max) std::abort();
      }
    }
  } else if (!cache.Empty()) {
    std::abort();
  }
  // A few close views: from the start, from the middle, past the end.
  for (uint32_t zoom : {1u, 7u, 31u}) {
    for (uint32_t left : {0u, format.totalFrames / 2, format.totalFrames + 5}) {
      std::vector<std::vector<ColumnPeak>> cols;
      int filled = 0;
      const int scan = ScanColumns(path, format, left, zoom, 64, cols, filled);
      if (scan == 0 && (filled < 0 || filled > 64)) std::abort();
    }
  }
  return 0;
}
