// Audio engine benchmarks, each against a peer measured in the same run:
//   1. AudioCut and AudioPasteEx on a one-hour 44.1 kHz stereo file against `cp` of that file;
//   2. playback start to the first sound at the sink's monitor (median of several starts);
//   3. CPU time of the engine's process while it plays, in percent of one core.
// Parts 2 and 3 need a sound server; without one the program starts itself again through
// scripts/with-pulse.sh. Usage: audio_bench [--edit-only] [folder for the big files, default the
// temp folder]; --edit-only runs part 1 alone, with no sound server.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "AudioBackend.h"
#include "AudioEngine.h"
#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "BenchWave.h"
#include "PrivateSoundServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace arl::engine;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A canonical WAV of `frames` frames of 44.1 kHz 16-bit stereo noise (or a tone after silence).
void WriteWave(const std::string& path, uint32_t frames, bool tone) {
  const uint32_t bytes = frames * 4;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  arlbench::WritePcmWaveHeader(f, 2, 44100, 16, bytes, true);
  std::vector<int16_t> block(65520 / 2);
  uint32_t x = 12345;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = std::min<uint32_t>(frames - done, static_cast<uint32_t>(block.size() / 2));
    for (uint32_t i = 0; i < n; ++i) {
      int16_t v;
      if (tone) {
        v = done + i < 4410 ? 0 : static_cast<int16_t>(8000 * ((done + i) % 100 < 50 ? 1 : -1));
      } else {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = static_cast<int16_t>(x);
      }
      block[2 * i] = block[2 * i + 1] = v;
    }
    std::fwrite(block.data(), 4, n, f);
    done += n;
  }
  std::fclose(f);
}

double RunEdit(const std::function<int(EditHandle*)>& start) {
  const auto t0 = Clock::now();
  EditHandle handle = 0;
  if (start(&handle) != 0) return -1;
  while (AudioEditProcessIsOver(handle) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const int reason = AudioEditGetReasonForProcessExit(handle);
  AudioEditCloseHandle(&handle);
  return reason == 0 ? Seconds(t0) : -1;
}

void EditBenchmark(const std::string& folder) {
  const std::string big = folder + "/arl-bench-hour.wav";
  const std::string clip = folder + "/arl-bench-clip.wav";
  const std::string out = folder + "/arl-bench-out.wav";
  const std::string copy = folder + "/arl-bench-copy.wav";
  const uint32_t hour = 44100u * 3600u;
  WriteWave(big, hour, false);
  WriteWave(clip, 44100u * 600u, false);
  SetTempPath(folder.c_str());
  arlbench::RunProgram({"cat", big}, arlbench::kDropStdout);  // warm the page cache for everyone alike
  std::vector<double> cp, cut, paste;
  // Every timed run starts with no dirty pages (sync), so none pays for another's writeback.
  for (int round = 0; round < 5; ++round) {
    ::sync();
    auto t0 = Clock::now();
    arlbench::RunProgram({"cp", big, copy}, arlbench::kDropStdout);
    cp.push_back(Seconds(t0));
    std::filesystem::remove(copy);
    ::sync();
    cut.push_back(RunEdit([&](EditHandle* h) { return AudioCut(big.c_str(), hour / 3, hour / 3 + 44100u * 600u, 1, h, 0, out.c_str()); }));
    std::filesystem::remove(out);
    ::sync();
    paste.push_back(RunEdit([&](EditHandle* h) { return AudioPasteEx(big.c_str(), hour / 2, 1, h, 0, clip.c_str(), out.c_str()); }));
    std::filesystem::remove(out);
  }
  const double c = arlbench::Median(cp);
  std::printf("edit: cp %.3f s, AudioCut %.3f s (ratio %.2f), AudioPasteEx %.3f s (ratio %.2f); limit 1.30\n", c,
              arlbench::Median(cut), arlbench::Median(cut) / c, arlbench::Median(paste), arlbench::Median(paste) / c);
  AudioEngineShutdown();
  std::filesystem::remove(big);
  std::filesystem::remove(clip);
}

void StartBenchmark(const std::string& folder) {
  const std::string tone = folder + "/arl-bench-tone.wav";
  WriteWave(tone, 44100u * 2u, true);  // 100 ms of silence, then sound
  // Keep the sink running (digital silence) so its monitor delivers continuously.
  const pid_t keeper =
      arlbench::SpawnProgram({"sh", "-c", "head -c 200000000 /dev/zero | pacat --latency-msec=20 --device=arl_null"});
  arl::audio::PcmSpec spec;
  auto capture = arl::audio::Backend().OpenInput("arl_null.monitor", spec);
  if (!capture) {
    std::printf("start: cannot capture the monitor\n");
    return;
  }
  // Every frame read is counted, so frame n of the capture sits at n / 44100 s on its clock.
  std::vector<uint8_t> data;
  uint64_t total = 0;
  double heard = -1;
  auto readSome = [&](bool look) {
    data.clear();
    if (capture->Read(data) != arl::audio::StreamStatus::Ok) return false;
    const auto* s = reinterpret_cast<const int16_t*>(data.data());
    const std::size_t n = data.size() / 4;
    for (std::size_t i = 0; look && i < n && heard < 0; ++i) {
      if (s[2 * i] != 0) heard = static_cast<double>(total + i) / 44100.0;
    }
    total += n;
    return true;
  };
  auto drainFor = [&](double seconds) {
    const auto t0 = Clock::now();
    while (Seconds(t0) < seconds && readSome(false)) {
    }
  };
  drainFor(2.0);  // let the monitor settle
  std::vector<double> delays;
  for (int run = 0; run < 9; ++run) {
    // The capture clock when playback is asked for: the newest frame the source has made.
    const double asked = static_cast<double>(capture->CapturedMicroseconds()) / 1e6;
    const auto t0 = Clock::now();
    if (AudioPlayWave(tone.c_str(), 0, 1, 0, 0, 0) != 0) break;
    heard = -1;
    while (heard < 0 && Seconds(t0) < 3.0 && readSome(true)) {
    }
  AudioStop();
    if (heard >= 0) delays.push_back(heard - asked - 0.1);  // minus the file's leading 100 ms
    drainFor(0.5);
  }
  if (keeper > 0) {  // never kill(-1, ...)
    kill(keeper, SIGTERM);
    waitpid(keeper, nullptr, 0);
  }
  std::filesystem::remove(tone);
  if (delays.empty()) {
    std::printf("start: no sound found\n");
    return;
  }
  std::printf("start: playback start to first sound at the monitor, median %.1f ms of %zu (min %.1f, max %.1f); limit 100 ms\n",
              arlbench::Median(delays) * 1000, delays.size(), *std::min_element(delays.begin(), delays.end()) * 1000,
              *std::max_element(delays.begin(), delays.end()) * 1000);
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void CpuBenchmark(const std::string& folder) {
  const std::string file = folder + "/arl-bench-play.wav";
  WriteWave(file, 44100u * 12u, false);
  if (AudioPlayWave(file.c_str(), 0, 1, 0, 0, 0) != 0) {
    std::printf("cpu: cannot play\n");
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpu0 = CpuSeconds();
  const auto t0 = Clock::now();
  // The editor's 50 ms metering poll runs alongside, as it would.
  while (Seconds(t0) < 10.0) {
    AudioGetPosition(1);
    int l, r;
    AudioGetPlaybackLevel(&l, &r);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double cpu = CpuSeconds() - cpu0;
  const double wall = Seconds(t0);
  AudioStop();
  std::filesystem::remove(file);
  std::printf("cpu: %.3f s of CPU over %.1f s of playback = %.2f %% of one core (60 s: %.2f s); limit 2 %%\n", cpu, wall,
              100.0 * cpu / wall, cpu * 60.0 / wall);
}

}  // namespace

int main(int argc, char** argv) {
  bool editOnly = false;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--edit-only") == 0) {
      editOnly = true;
    } else {
      rest.emplace_back(argv[i]);
    }
  }
  if (editOnly) {
    EditBenchmark(rest.empty() ? std::filesystem::temp_directory_path().string() : rest.front());
    return 0;
  }
  arlbench::RunAgainstPrivateServer(argc, argv, ARL_SOURCE_DIR);  // without one, the server parts are skipped
  const std::string folder = rest.empty() ? std::filesystem::temp_directory_path().string() : rest.front();
  EditBenchmark(folder);
  if (std::getenv("PULSE_SERVER") != nullptr) {
    StartBenchmark(folder);
    CpuBenchmark(folder);
  } else {
    std::printf("start, cpu: skipped (no sound server)\n");
  }
  AudioEngineShutdown();
  return 0;
}
