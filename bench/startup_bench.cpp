// Start-up of ARL32 against a minimal Qt Widgets program started the same way in the same run:
// the time from starting the process to its window being shown (both report "shown" through
// ARL_TRACE_LOG once their event loop has run with the window up), and the resident memory of
// each once idle. Both run offscreen with a private runtime folder and settings.
//   startup_bench [--runs N]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchMeasure.h"
#include "PrivateSoundServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  double ms = 0;
  long rssKb = 0;
};

bool FileHas(const fs::path& path, const std::string& text) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line == text) return true;
  return false;
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Starts `program` with a private environment, waits for "shown", measures, then ends it.
bool Measure(const std::string& program, const fs::path& work, bool withMemory, Run& run) {
  fs::remove_all(work);
  fs::create_directories(work / "runtime");
  fs::permissions(work / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  const fs::path trace = work / "trace.log";
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (work / "runtime").string(),
                                  "XDG_CONFIG_HOME=" + (work / "config").string(), "ARL_TRACE_LOG=" + trace.string(),
                                  "HOME=" + work.string()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("PATH=", 0) == 0 || entry.rfind("LANG=", 0) == 0 || entry.rfind("PULSE_SERVER=", 0) == 0 ||
        entry.rfind("PULSE_COOKIE=", 0) == 0)
      env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};

  const Clock::time_point start = Clock::now();
  posix_spawn_file_actions_t quiet;  // the platform plug-in's notes stay out of the report
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    return false;
  }
  bool shown = false;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (FileHas(trace, "shown")) {
      shown = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (shown && withMemory) {
    std::this_thread::sleep_for(std::chrono::seconds(1));  // idle
    run.rssKb = RssKb(pid);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!shown) std::fprintf(stderr, "%s never showed its window\n", program.c_str());
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  // The program starts its audio at once: measure it against a sound server of its own, as
  // a user's desktop has one (scripts/with-pulse.sh starts a private one and stops it).
  if (!arlbench::RunAgainstPrivateServer(argc, argv, ARL_SOURCE_DIR))
    std::printf("note: no private sound server (%s/scripts/with-pulse.sh); measuring without one\n", ARL_SOURCE_DIR);
  int runs = 9;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  const fs::path work = fs::temp_directory_path() / ("arl_startup_bench_" + std::to_string(getpid()));
  std::vector<double> ours, peer;
  Run mem{}, peerMem{};
  bool ok = true;
  for (int i = 0; i < runs && ok; ++i) {  // interleaved, so both see the same machine state
    Run a{}, b{};
    const bool last = i == runs - 1;
    ok &= Measure(ARL32_PATH, work / "arl", last, a);
    ok &= Measure(STARTUP_PEER_PATH, work / "peer", last, b);
    ours.push_back(a.ms);
    peer.push_back(b.ms);
    std::printf("run %d: ARL32 %.1f ms, minimal program %.1f ms, ratio %.2f\n", i + 1, a.ms, b.ms, b.ms > 0 ? a.ms / b.ms : 0.0);
    if (last) {
      mem = a;
      peerMem = b;
    }
  }
  fs::remove_all(work);
  if (!ok) return 1;
  const double o = arlbench::Median(ours);
  const double p = arlbench::Median(peer);
  std::printf("start-up to window shown (median of %d): ARL32 %.1f ms, minimal Qt Widgets program %.1f ms\n", runs, o, p);
  std::printf("ratio ARL32 / minimal program: %.2f (target <= 1.6)\n", p > 0 ? o / p : 0.0);
  std::printf("resident memory when idle: ARL32 %ld KiB (%.1f MB), minimal Qt Widgets program %ld KiB (%.1f MB) "
              "(target: ARL32 < 40 MB)\n",
              mem.rssKb, static_cast<double>(mem.rssKb) * 1024.0 / 1e6, peerMem.rssKb,
              static_cast<double>(peerMem.rssKb) * 1024.0 / 1e6);
  return 0;
}
