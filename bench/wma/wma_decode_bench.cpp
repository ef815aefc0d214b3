// Decoding speed and memory of ConvertWmaFileIntoWave against the ffmpeg program.
//   wma_decode_bench [CACHE_FOLDER] [SECONDS]
// Makes (once, cached in CACHE_FOLDER, default $TMPDIR/arl-bench) a stereo 44.1 kHz 128 kbit/s
// WMA file of SECONDS (default 3600) of tone and noise, then decodes it alternately with the
// library (in this process) and with `ffmpeg -i F.wma F.wav`, five times each, and prints the
// median times, their ratio (target <= 1.2) and this process's peak resident memory (target
// < 60 MB). Each decoded WAV file is removed right after its run.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "BenchTools.h"
#include "WmaStream.h"

using namespace benchtools;

int main(int argc, char** argv) {
  std::string folder;
  int seconds = 0;
  if (!ParseArguments(argc, argv, folder, seconds)) return 2;
  const std::string wma = folder + "/wma_bench_" + std::to_string(seconds) + "s.wma";
  const std::string ours = folder + "/wma_bench_ours.wav";
  const std::string theirs = folder + "/wma_bench_ffmpeg.wav";
  if (!MakeToneAndNoise(wma, seconds, {"-c:a", "wmav2", "-b:a", "128k"}, "asf")) {
    std::fprintf(stderr, "cannot make the WMA file with ffmpeg\n");
    return 1;
  }

  WmaFileInfo info{};
  if (wma.size() >= sizeof info.path) return 1;
  wma.copy(info.path, wma.size());
  if (GetFileInfo(&info) != WMA_OK) {
    std::fprintf(stderr, "GetFileInfo failed on %s\n", wma.c_str());
    return 1;
  }
  std::printf("file: %s, %lld bytes, %u bit/s, %.1f s\n", wma.c_str(), FileSize(wma), info.bitrate,
              static_cast<double>(info.duration) / 1000.0);

  std::vector<double> oursTimes;
  std::vector<double> ffmpegTimes;
  long long oursBytes = 0;
  long long ffmpegBytes = 0;
  for (int round = 0; round < 5; ++round) {
    int32_t cancel = 0;
    int32_t percent = 0;
    int32_t status = -1;
    const auto t0 = std::chrono::steady_clock::now();
    ConvertWmaFileIntoWave(wma.c_str(), ours.c_str(), &cancel, &percent, &status);
    oursTimes.push_back(Seconds(std::chrono::steady_clock::now() - t0));
    if (status != WMA_STATUS_FINISHED) {
      std::fprintf(stderr, "conversion failed, status %d\n", status);
      return 1;
    }
    // Removing each output at once keeps its write-back out of the next timing.
    oursBytes = FileSize(ours);
    std::remove(ours.c_str());
    if (!TimePeerRound({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wma, theirs}, theirs, ffmpegTimes, ffmpegBytes))
      return 1;
    std::printf("round %d: WmaStream %.3f s, ffmpeg %.3f s\n", round + 1, oursTimes.back(), ffmpegTimes.back());
  }

  double selfMb = 0, childrenMb = 0;
  PeakResidentMb(selfMb, childrenMb);
  const double a = arlbench::Median(oursTimes);
  const double b = arlbench::Median(ffmpegTimes);
  std::printf("decoded WAV: WmaStream %lld bytes, ffmpeg %lld bytes\n", oursBytes, ffmpegBytes);
  std::printf("median time: WmaStream %.3f s, ffmpeg %.3f s, ratio %.3f (target <= 1.2)\n", a, b, a / b);
  std::printf("peak RSS: WmaStream (this process) %.1f MB (target < 60 MB), ffmpeg %.1f MB\n",
              selfMb, childrenMb);
  return 0;
}
