// What the WMA benchmarks share: file checks, their arguments, the timed peer rounds, memory and
// the ffmpeg-made fixtures.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"

namespace benchtools {

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

inline long long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One timed round of the peer program: runs it (it writes `output`), notes its seconds in `times`
// and the size of `output` in `bytes`, then removes `output`. False, after a message, when it failed.
inline bool TimePeerRound(const std::vector<std::string>& args, const std::string& output, std::vector<double>& times,
                          long long& bytes) {
  const auto t0 = std::chrono::steady_clock::now();
  if (arlbench::RunProgram(args) != 0) {
    std::fprintf(stderr, "%s failed\n", args.front().c_str());
    return false;
  }
  times.push_back(Seconds(std::chrono::steady_clock::now() - t0));
  bytes = FileSize(output);
  std::remove(output.c_str());
  return true;
}

// The peak resident memory in MB of this process and of the children it has waited for.
inline void PeakResidentMb(double& self, double& children) {
  struct rusage own {};
  struct rusage waited {};
  ::getrusage(RUSAGE_SELF, &own);
  ::getrusage(RUSAGE_CHILDREN, &waited);
  self = static_cast<double>(own.ru_maxrss) / 1024.0;  // kilobytes on Linux
  children = static_cast<double>(waited.ru_maxrss) / 1024.0;
}

// The arguments [CACHE_FOLDER] [SECONDS]: the folder (default: the system's temporary folder's
// "arl-bench"), made when missing, and the seconds of audio (default 3600). False after a usage
// message.
inline bool ParseArguments(int argc, char** argv, std::string& folder, int& seconds) {
  folder = argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "arl-bench").string();
  seconds = argc > 2 ? std::atoi(argv[2]) : 3600;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [CACHE_FOLDER] [SECONDS]\n", argv[0]);
    return false;
  }
  ::mkdir(folder.c_str(), 0755);
  return true;
}

// Makes `path` (once; kept as a cache) with ffmpeg: `seconds` of a 440 Hz tone mixed with pink
// noise, stereo 44.1 kHz, encoded with `codec` (ffmpeg output options) into container `format`.
inline bool MakeToneAndNoise(const std::string& path, int seconds, const std::vector<std::string>& codec,
                             const std::string& format) {
  if (Exists(path)) return true;
  std::printf("making %s (%d s)...\n", path.c_str(), seconds);
  const std::string d = std::to_string(seconds);
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=" + d, "-f", "lavfi", "-i",
                                   "anoisesrc=color=pink:amplitude=0.2:sample_rate=44100:duration=" + d,
                                   "-filter_complex", "[0][1]amix=inputs=2,aformat=channel_layouts=stereo"};
  args.insert(args.end(), codec.begin(), codec.end());
  args.insert(args.end(), {"-f", format, path + ".part"});
  return arlbench::RunProgram(args) == 0 && std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

}  // namespace benchtools
