/*
 * Samples the stack of one thread while its event loop is late, then prints those stacks per long
 * gap. The constructor runs on the watched thread: it installs a real-time signal handler and
 * starts a watcher thread. Beat records every interval between turns that exceeds the threshold.
 * While Start and Stop bracket a run, the watcher signals the thread whenever a turn is late, and
 * the handler appends a timestamped backtrace to a fixed global array shared by every instance.
 * Report symbolises those frames, groups the samples by gap and by distinct stack, then clears
 * both the gaps and the samples.
 */
#include "GapWatch.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace effectsbench {
namespace {

constexpr int kDepth = 64;
// Total sample capacity until Report resets the count. Once it is full, the watcher stops
// signalling and the handler stores nothing.
constexpr int kSamples = 8192;

struct Sample {
  double t;
  int depth;
  void* frames[kDepth];
};

// Written only by the signal handler on the watched thread, read after the watcher is told to stop.
Sample g_samples[kSamples];
std::atomic<int> g_count{0};
std::atomic<bool> g_taken{false};

double Clock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A plain load and store on the count is enough here, since only the watched thread runs this
// handler. The taken flag is set even when the array is full, so the watcher does not wait out its
// whole timeout.
void OnSample(int) {
  const int i = g_count.load();
  if (i < kSamples) {
    g_samples[i].t = Clock();
    g_samples[i].depth = backtrace(g_samples[i].frames, kDepth);
    g_count = i + 1;
  }
  g_taken = true;
}

int SampleSignal() { return SIGRTMIN + 3; }

std::string Demangle(const char* name) {
  if (name == nullptr) return "??";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

// Function names for return addresses: from the debug information of their module, else the
// dynamic symbol table.
std::map<void*, std::string> Symbolise(const std::vector<void*>& addresses) {
  std::map<void*, std::string> names;
  std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byModule;
  for (void* a : addresses) {
    Dl_info info{};
    // A return address points just past the call. Stepping back one byte keeps the lookup inside
    // the calling function and on its line.
    auto* pc = static_cast<char*>(a) - 1;
    if (dladdr(pc, &info) == 0 || info.dli_fname == nullptr) {
      names[a] = "??";
      continue;
    }
    names[a] = Demangle(info.dli_sname);
    // addr2line reads the module file itself, so it is given the offset from the module's load
    // base rather than the runtime address.
    byModule[info.dli_fname].push_back({a, reinterpret_cast<uintptr_t>(pc) - reinterpret_cast<uintptr_t>(info.dli_fbase)});
  }
  for (auto& [module, list] : byModule) {
    // With -f each address yields two output lines, the function and then file:line. The reads
    // below take them in pairs, in the order the addresses were passed.
    std::string command = "addr2line -f -C -e '" + module + "'";
    for (const auto& entry : list) {
      char hex[32];
      std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<std::size_t>(entry.second));
      command += hex;
    }
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) continue;
    char line[4096];
    for (const auto& entry : list) {
      if (std::fgets(line, sizeof line, p) == nullptr) break;
      std::string fn(line);
      while (!fn.empty() && (fn.back() == '\n' || fn.back() == '\r')) fn.pop_back();
      if (std::fgets(line, sizeof line, p) == nullptr) break;
      std::string where(line);
      while (!where.empty() && where.back() == '\n') where.pop_back();
      // When addr2line knows nothing, the dladdr name stored earlier is kept.
      if (fn != "??") {
        const std::size_t slash = where.find_last_of('/');
        names[entry.first] = fn + "  [" + (slash == std::string::npos ? where : where.substr(slash + 1)) + "]";
      }
    }
    pclose(p);
  }
  return names;
}

}  // namespace

// pthread_self here fixes the watched thread, so construct on that thread.
GapWatch::GapWatch(double thresholdMs, double sampleAfterMs, double sampleEveryMs)
    : threshold_(thresholdMs / 1000.0), after_(sampleAfterMs / 1000.0), every_(sampleEveryMs / 1000.0), watched_(pthread_self()), last_(Clock()) {
  void* warm[4];
  (void)backtrace(warm, 4);  // loads the unwinder before a signal needs it
  struct sigaction sa {};
  sa.sa_handler = &OnSample;
  // SA_RESTART makes system calls the signal interrupts on the watched thread resume instead of
  // failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SampleSignal(), &sa, nullptr);
  watcher_ = std::thread([this] { Watch(); });
}

GapWatch::~GapWatch() {
  running_ = false;
  if (watcher_.joinable()) watcher_.join();
}

void GapWatch::Start() {
  last_ = Clock();
  armed_ = true;
}

void GapWatch::Stop() {
  // Beating first lets the final stretch up to Stop count as a gap.
  Beat();
  armed_ = false;
}

void GapWatch::Beat() {
  const double now = Clock();
  // The exchange also moves the time the watcher measures lateness from.
  const double before = last_.exchange(now);
  if (now - before > threshold_) gaps_.push_back({before, now});
}

void GapWatch::Watch() {
  while (running_) {
    const double since = Clock() - last_.load();
    if (armed_.load() && since > after_ && g_count.load() < kSamples) {
      g_taken = false;
      // The watcher waits up to 200 × 100 µs = 20 ms for the handler before its regular sleep.
      // With the default 5 ms it sleeps 5000 µs.
      pthread_kill(watched_, SampleSignal());
      for (int i = 0; i < 200 && !g_taken.load(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(every_ * 1e6)));
  }
}

void GapWatch::Report(std::FILE* out) {
  const int count = std::min(g_count.load(), kSamples);
  std::vector<void*> addresses;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < g_samples[i].depth; ++k) addresses.push_back(g_samples[i].frames[k]);
  const std::map<void*, std::string> names = Symbolise(addresses);
  for (const Gap& g : gaps_) {
    std::fprintf(out, "  gap %.0f ms (stack every %.0f ms from %.0f ms on)\n", (g.end - g.start) * 1000.0,
                 every_ * 1000.0, after_ * 1000.0);
    // Each distinct stack with the times (ms into the gap) it was seen at.
    std::vector<std::pair<std::string, std::string>> stacks;
    for (int i = 0; i < count; ++i) {
      const Sample& s = g_samples[i];
      // Samples belong to a gap by time alone, so a sample taken outside every recorded gap is
      // never printed.
      if (s.t < g.start || s.t > g.end) continue;
      std::string text;
      std::string previous;
      // The first two frames are the handler and the signal trampoline; below the menu click
      // there is only the benchmark.
      for (int k = 2; k < s.depth && k < 2 + 40; ++k) {
        const std::string& n = names.at(s.frames[k]);
        if (n == previous) continue;
        previous = n;
        text += "      " + n + "\n";
        if (n.find("QAction::trigger") != std::string::npos) break;
      }
      char when[32];
      std::snprintf(when, sizeof when, " %.0f", (s.t - g.start) * 1000.0);
      auto it = std::find_if(stacks.begin(), stacks.end(), [&text](const auto& e) { return e.first == text; });
      if (it == stacks.end()) it = stacks.insert(stacks.end(), {text, ""});
      it->second += when;
    }
    for (const auto& [text, times] : stacks) std::fprintf(out, "    seen at%s ms:\n%s", times.c_str(), text.c_str());
  }
  gaps_.clear();
  // This empties the global sample array for the next run.
  g_count = 0;
}

}  // namespace effectsbench
