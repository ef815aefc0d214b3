// Benchmark: encode an hour of 44.1 kHz stereo PCM at 192 kbit/s through our LAME layer and
// through the lame program with the same settings, then decode the MP3 through our decoder and
// through the mpg123 program. Each side runs in its own child process so its peak resident
// memory is its own. Prints wall times, ratios (ours / peer) and peak memory.
//
//   mp3_bench [seconds of audio, default 3600] [work folder]
// Rounds: $ARL_BENCH_RUNS (default 3); each side's fastest round is compared.
// The work folder defaults to $ARL_BENCH_DIR, else the system temp folder (about 1.3 GB for an
// hour). The encoder library is loaded from $ARL_LAME_ENC_DIR, else from the build tree.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BenchWave.h"
#include "LameEncode.h"
#include "LameEncLoader.h"
#include "Mp3Wav.h"

extern char** environ;

namespace {

constexpr int kBitrate = 192;
// Our layer encodes with the high-quality preset (quality 2), plain stereo and CRC protection;
// the peer is given the same and, like our layer, skips the ReplayGain analysis.
const std::vector<std::string> kLameArgs = {"lame", "--quiet", "--noreplaygain", "-b", "192", "--cbr",
                                             "-q",   "2",       "-m",            "s",  "-p"};

struct Measure {
  bool ok = false;
  double seconds = 0;
  double maxRssMb = 0;
};

Measure Finish(pid_t pid, std::chrono::steady_clock::time_point start) {
  Measure m;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

Measure RunInChild(const std::function<int()>& body) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) _exit(body() == 0 ? 0 : 1);
  return Finish(pid, start);
}

Measure RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return {};
  return Finish(pid, start);
}

// A 16-bit stereo WAV of tones with a slow sweep and a little noise, written in blocks.
bool WriteSource(const std::string& path, uint32_t seconds) {
  const uint32_t rate = 44100;
  const uint64_t frames = static_cast<uint64_t>(rate) * seconds;
  const uint64_t dataBytes = frames * 4;
  if (dataBytes > 0xFFFFFFFFull - 36) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  if (!arlbench::WritePcmWaveHeader(f, 2, rate, 16, static_cast<uint32_t>(dataBytes))) {
    std::fclose(f);
    return false;
  }
  std::vector<int16_t> block(65536 * 2);
  uint32_t noise = 12345;
  double phaseL = 0, phaseR = 0, phaseS = 0;
  const double twoPi = 6.283185307179586;
  for (uint64_t done = 0; done < frames;) {
    const uint64_t n = std::min<uint64_t>(65536, frames - done);
    for (uint64_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(done + i) / rate;
      const double sweep = 200.0 + 3000.0 * (0.5 + 0.5 * std::sin(twoPi * t / 37.0));
      phaseL += twoPi * 440.0 / rate;
      phaseR += twoPi * 523.25 / rate;
      phaseS += twoPi * sweep / rate;
      noise = noise * 1664525u + 1013904223u;
      const double n01 = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
      const double l = 0.3 * std::sin(phaseL) + 0.2 * std::sin(phaseS) + n01;
      const double r = 0.3 * std::sin(phaseR) + 0.2 * std::sin(phaseS * 1.01) - n01;
      block[2 * i] = static_cast<int16_t>(std::lround(l * 32767));
      block[2 * i + 1] = static_cast<int16_t>(std::lround(r * 32767));
    }
    if (std::fwrite(block.data(), 4, n, f) != n) {
      std::fclose(f);
      return false;
    }
    done += n;
  }
  return std::fclose(f) == 0;
}

void Report(const char* what, const Measure& ours, const Measure& peer, double target) {
  const double ratio = ours.seconds / peer.seconds;
  std::printf("%-8s ours %8.2f s  peer %8.2f s  ratio %.3f (target <= %.2f) %s\n", what, ours.seconds, peer.seconds,
              ratio, target, ratio <= target ? "ok" : "OVER");
  std::printf("%-8s max RSS ours %6.1f MB  peer %6.1f MB (target < 60 MB) %s\n", what, ours.maxRssMb, peer.maxRssMb,
              ours.maxRssMb < 60.0 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t seconds = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 3600;
  const char* runsText = std::getenv("ARL_BENCH_RUNS");
  const int runs = std::max(1, runsText != nullptr ? std::atoi(runsText) : 3);
  const char* benchDir = std::getenv("ARL_BENCH_DIR");
  const std::filesystem::path base = argc > 2                               ? std::filesystem::path(argv[2])
                                     : (benchDir != nullptr && *benchDir) ? std::filesystem::path(benchDir)
                                                                          : std::filesystem::temp_directory_path();
  const std::filesystem::path folder = base / ("arl-mp3-bench-" + std::to_string(getpid()));
  const char* lameDir = std::getenv("ARL_LAME_ENC_DIR");
  arl::SetLameEncFolder(lameDir != nullptr && *lameDir ? lameDir : ARL_LAME_ENC_DIR);
  std::filesystem::create_directories(folder);
  const std::string wav = (folder / "source.wav").string();
  const std::string oursMp3 = (folder / "ours.mp3").string(), peerMp3 = (folder / "peer.mp3").string();
  const std::string oursWav = (folder / "ours.wav").string(), peerWav = (folder / "peer.wav").string();

  std::printf("mp3_bench: %u s of 44100 Hz stereo, %d kbit/s, work folder %s\n", seconds, kBitrate, folder.c_str());
  int result = 1;
  if (!WriteSource(wav, seconds)) {
    std::fprintf(stderr, "cannot write the source WAV\n");
  } else if (arl::SharedLameEnc() == nullptr) {
    std::fprintf(stderr, "the LAME encoder library is not beside this program\n");
  } else {
    // Alternating rounds; each side keeps its fastest round, so a busy machine hurts both alike.
    Measure encOurs, encPeer, decOurs, decPeer;
    bool ok = true;
    auto keep = [&ok](Measure& best, const Measure& m) {
      ok = ok && m.ok;
      if (!best.ok || m.seconds < best.seconds) best.seconds = m.seconds;
      best.maxRssMb = std::max(best.maxRssMb, m.maxRssMb);
      best.ok = m.ok;
    };
    std::vector<std::string> lame = kLameArgs;
    lame.push_back(wav);
    lame.push_back(peerMp3);
    for (int round = 0; round < runs && ok; ++round) {
      keep(encOurs, RunInChild([&] {
        arl::LameEncodeControl control;
        return arl::LameEncodeFile(arl::SharedLameEnc(), wav, oursMp3, kBitrate, control);
      }));
      keep(encPeer, RunProgram(lame));
      keep(decOurs, RunInChild([&] { return arl::mp3wav::ConvertMP3FileIntoWave(oursMp3.c_str(), oursWav.c_str()); }));
      keep(decPeer, RunProgram({"mpg123", "-q", "-w", peerWav, oursMp3}));
    }
    if (!ok) {
      std::fprintf(stderr, "a run failed: encode ours %d peer %d, decode ours %d peer %d\n", encOurs.ok, encPeer.ok,
                   decOurs.ok, decPeer.ok);
    } else {
      std::error_code ec;
      std::printf("sizes: ours.mp3 %ju, peer.mp3 %ju, ours.wav %ju, peer.wav %ju bytes; best of %d rounds\n",
                  std::filesystem::file_size(oursMp3, ec), std::filesystem::file_size(peerMp3, ec),
                  std::filesystem::file_size(oursWav, ec), std::filesystem::file_size(peerWav, ec), runs);
      Report("encode", encOurs, encPeer, 1.05);
      Report("decode", decOurs, decPeer, 1.10);
      result = 0;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
