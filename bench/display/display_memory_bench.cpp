// Resident memory while the peaks of a 2 GB file (44.1 kHz stereo 16-bit, about 3 h 23 min) are
// built: the sample data is streamed, so the peak cache (about 134 MB) is nearly all of it.
//   display_memory_bench [folder]   (default: $ARL_BENCH_DIR, $TMPDIR or /tmp; the file is sparse)
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/DisplayMath.h"
#include "display/WaveSource.h"
#include "display_bench_files.h"

int main(int argc, char** argv) {
  const char* tmp = std::getenv("ARL_BENCH_DIR");
  if (tmp == nullptr || *tmp == 0) tmp = std::getenv("TMPDIR");
  const std::string base = argc > 1 ? argv[1] : (tmp && *tmp ? tmp : "/tmp");
  std::string folder = base + "/arl-display-mem-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return 1;
  const std::string path = folder + "/big.wav";
  const uint32_t dataBytes = 2000000000u;  // whole frames of 4 bytes
  if (!displaybench::WriteSparse(path, dataBytes)) {
    std::fprintf(stderr, "cannot write the test file\n");
    return 1;
  }
  int result = 0;
  arl::display::DisplayFormat format;
  if (arl::display::ReadDisplayFormat(path, format) != 0) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  {
    arl::display::PeakCache cache;
    arl::display::PeakBuildControl control;
    if (arl::display::BuildPeakCache(path, format, cache, control) != 0) result = 1;
    std::printf("built %u blocks x %zu channels (cache %.1f MB) in %.0f ms\n", cache.Blocks(), cache.channels.size(),
                cache.Blocks() * 4.0 * static_cast<double>(cache.channels.size()) / 1e6,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double maxMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
  std::printf("file %.2f GB: max RSS %.1f MB = %.1f MiB (limit 150 MB)\n", (dataBytes + 46.0) / 1e9, maxMb,
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  if (maxMb >= 150.0) result = 2;
  std::filesystem::remove_all(folder);
  return result;
}
