#include "BenchUtil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "WaveFile.h"

extern char** environ;

namespace bench {

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

namespace {
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return -1;
}
}  // namespace

long ResidentKb() { return StatusKb("VmRSS:"); }
long PeakResidentKb() { return StatusKb("VmHWM:"); }

int Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MixBlock(int16_t* out, uint64_t at, std::size_t frames, uint32_t rate) {
  uint32_t noise = static_cast<uint32_t>(at * 2654435761u + 1);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(at + i) / rate;
    const double voice = 0.25 * std::sin(2 * std::numbers::pi * (440 * t + 3 * std::sin(2 * std::numbers::pi * 5 * t)));
    const double left = 0.15 * std::sin(2 * std::numbers::pi * 196 * t);
    const double right = 0.15 * std::sin(2 * std::numbers::pi * 2637 * t);
    noise = noise * 1664525u + 1013904223u;
    const double n = 0.02 * (static_cast<double>(noise >> 8) / 8388608.0 - 1.0);
    out[2 * i] = static_cast<int16_t>(std::lround((voice + left + n) * 32767));
    out[2 * i + 1] = static_cast<int16_t>(std::lround((voice + right - n) * 32767));
  }
}

void WriteMix(const std::string& path, uint32_t rate, double seconds) {
  auto w = arl::CreateWaveFile(path, rate, 16, 2);
  const auto total = static_cast<uint64_t>(seconds * rate);
  std::vector<int16_t> block(2 * 16380);
  for (uint64_t at = 0; at < total; at += 16380) {
    const auto n = static_cast<std::size_t>(std::min<uint64_t>(16380, total - at));
    MixBlock(block.data(), at, n, rate);
    arl::WriteWaveData(w, block.data(), static_cast<uint32_t>(n * 4));
  }
  arl::FinishWaveFile(w);
}

std::string TempFolder() {
  if (const char* d = std::getenv("ARL_BENCH_DIR")) return d;
  return std::filesystem::temp_directory_path().string();
}

}  // namespace bench
