// Encoding speed and memory of ConvertFileToWMA against the ffmpeg program.
//   wma_encode_bench [CACHE_FOLDER] [SECONDS]
// Makes (once, cached in CACHE_FOLDER, default $TMPDIR/arl-bench) a 16-bit stereo 44.1 kHz WAV
// file of SECONDS (default 3600) of tone and noise, then encodes it to WMA at 128 kbit/s
// alternately with the library (loaded by file name into this process) and with
// `ffmpeg -i in.wav -c:a wmav2 -b:a 128k out.wma`, three times each, and prints the median times,
// their ratio and the peak resident memory of this process and of the ffmpeg runs.
#include <dlfcn.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "BenchTools.h"
#include "PCMtoWMA.h"

using namespace benchtools;

using CountFn = int (*)(const char*, const void*, int32_t*);
using DetailFn = int (*)(const char*, const void*, int32_t, char*);
using ConvertFn = int (*)(const char*, const char*, int32_t, const char*, int32_t*, int32_t*, int32_t*, int32_t*);

int main(int argc, char** argv) {
  std::string folder;
  int seconds = 0;
  if (!ParseArguments(argc, argv, folder, seconds)) return 2;
  const std::string wav = folder + "/wma_encode_bench_" + std::to_string(seconds) + "s.wav";
  const std::string ours = folder + "/wma_encode_ours.wma";
  const std::string theirs = folder + "/wma_encode_ffmpeg.wma";
  if (!MakeToneAndNoise(wav, seconds, {"-sample_fmt", "s16", "-c:a", "pcm_s16le"}, "wav")) {
    std::fprintf(stderr, "cannot make the WAV file with ffmpeg\n");
    return 1;
  }

  void* library = dlopen(PCMTOWMA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s\n", PCMTOWMA_LIBRARY);
    return 1;
  }
  const auto count = reinterpret_cast<CountFn>(dlsym(library, "GetNumDestFormatsSupported"));
  const auto detail = reinterpret_cast<DetailFn>(dlsym(library, "GetDestFormatDetail"));
  const auto convert = reinterpret_cast<ConvertFn>(dlsym(library, "ConvertFileToWMA"));
  if (count == nullptr || detail == nullptr || convert == nullptr) return 1;
  // The 18-byte format block of 16-bit stereo 44.1 kHz PCM.
  const unsigned char format[18] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0, 0, 0};
  int32_t formats = 0;
  int index = -1;
  if (count(PCMTOWMA_CODEC_NAME, format, &formats) != 0) return 1;
  for (int32_t i = 0; i < formats; ++i) {
    char text[PCMTOWMA_DETAIL_SIZE];
    if (detail(PCMTOWMA_CODEC_NAME, format, i, text) == 0 && std::strcmp(text, "128 kbps, 44 kHz, stereo") == 0) index = i;
  }
  if (index < 0) {
    std::fprintf(stderr, "no 128 kbps format offered\n");
    return 1;
  }
  std::printf("source: %s, %lld bytes, %d s\n", wav.c_str(), FileSize(wav), seconds);

  std::vector<double> oursTimes, ffmpegTimes;
  long long oursBytes = 0, ffmpegBytes = 0;
  for (int round = 0; round < 3; ++round) {
    int32_t progress = 0, status = 0, cancel = 0, result = 0;
    const auto t0 = std::chrono::steady_clock::now();
    convert(wav.c_str(), ours.c_str(), index, PCMTOWMA_CODEC_NAME, &progress, &status, &cancel, &result);
    oursTimes.push_back(Seconds(std::chrono::steady_clock::now() - t0));
    if (status != PCMTOWMA_STATUS_FINISHED) {
      std::fprintf(stderr, "export failed: status %d, result %d\n", status, result);
      return 1;
    }
    oursBytes = FileSize(ours);
    std::remove(ours.c_str());
    const std::vector<std::string> ffmpeg = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wav,
                                             "-c:a", "wmav2", "-b:a", "128k", theirs};
    if (!TimePeerRound(ffmpeg, theirs, ffmpegTimes, ffmpegBytes)) return 1;
    std::printf("round %d: PCMtoWMA %.3f s, ffmpeg %.3f s\n", round + 1, oursTimes.back(), ffmpegTimes.back());
  }
  double selfMb = 0, childrenMb = 0;
  PeakResidentMb(selfMb, childrenMb);
  const double a = arlbench::Median(oursTimes);
  const double b = arlbench::Median(ffmpegTimes);
  std::printf("WMA file: PCMtoWMA %lld bytes, ffmpeg %lld bytes\n", oursBytes, ffmpegBytes);
  std::printf("median time: PCMtoWMA %.3f s, ffmpeg %.3f s, ratio %.3f\n", a, b, a / b);
  std::printf("peak RSS: PCMtoWMA (this process) %.1f MB, ffmpeg %.1f MB\n", selfMb, childrenMb);
  return 0;
}
