// What the WMA benchmarks share: file checks, running a peer program with an argument list (no
// shell) and the median of the timed rounds.
#pragma once

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace benchtools {

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

inline long long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Runs a program with arguments and waits; returns its exit status or -1.
inline int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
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
  return Run(args) == 0 && std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

}  // namespace benchtools
