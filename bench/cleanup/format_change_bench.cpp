// Format change of a long 44.1 kHz stereo file to 48 kHz: VTFmtHlp (loaded as the program loads
// it) against `sox in.wav -r 48000 out.wav` on the same file in the same run. Prints both times
// and the ratio (ours / sox; at most 1.0 is the goal).
// Usage: format_change_bench [minutes, default 60]   (files in ARL_BENCH_DIR or the temp folder)
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "BenchUtil.h"
#include "FmtHlp.h"
#include "WaveFormat.h"

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 60.0;
  const std::string folder = bench::TempFolder() + "/arl_fmt_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::string in = folder + "/in.wav", ours = folder + "/ours.wav", sox = folder + "/sox.wav";
  std::printf("format change: %.0f min of 44.1 kHz 16-bit stereo to 48 kHz\n", minutes);
  bench::WriteMix(in, 44100, minutes * 60);
  void* lib = dlopen((std::string(ARL_FMTHLP_DIR) + "/VTFmtHlp.so").c_str(), RTLD_NOW);
  if (!lib) {
    std::fprintf(stderr, "cannot load VTFmtHlp: %s\n", dlerror());
    return 1;
  }
  auto convert = reinterpret_cast<PFN_AudioConvert>(dlsym(lib, "AudioConvert"));
  auto isOver = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertProcessIsOver"));
  auto reason = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertGetReasonForProcessExit"));
  auto close = reinterpret_cast<PFN_AudioConvertHandleCall>(dlsym(lib, "AudioConvertCloseHandle"));
  // The record: 18-byte format + options (very high quality, dither when the depth drops).
  uint8_t record[30] = {};
  auto fmt = arl::WaveFormat::Pcm(48000, 16, 2);
  fmt.cbSize = 12;
  const auto bytes = fmt.Serialize();
  std::copy(bytes.begin(), bytes.end(), record);
  record[18] = 4;
  record[22] = 1;

  // Warm the page cache for both runs alike.
  arlbench::RunProgram({"cat", in}, arlbench::kDropOutput);
  double t0 = arlbench::Now();
  ArlConvertHandle h = 0;
  if (convert(in.c_str(), ours.c_str(), record, &h, 0) != 0) {
    std::fprintf(stderr, "AudioConvert refused\n");
    return 1;
  }
  while (isOver(h) != 1) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const int why = reason(h);
  close(h);
  const double oursSeconds = arlbench::Now() - t0;
  t0 = arlbench::Now();
  const int soxStatus = arlbench::RunProgram({"sox", in, "-r", "48000", sox}, arlbench::kDropOutput);
  const double soxSeconds = arlbench::Now() - t0;
  std::printf("  VTFmtHlp (soxr very high quality): %.2f s (result %d)\n", oursSeconds, why);
  std::printf("  sox in.wav -r 48000 out.wav:      %.2f s (status %d)\n", soxSeconds, soxStatus);
  std::printf("  ratio ours/sox: %.2f\n", oursSeconds / soxSeconds);
  std::printf("  sizes: ours %ju bytes, sox %ju bytes\n", static_cast<uintmax_t>(std::filesystem::file_size(ours)),
              static_cast<uintmax_t>(std::filesystem::file_size(sox)));
  std::filesystem::remove_all(folder);
  return why == 0 && soxStatus == 0 ? 0 : 1;
}
