// Center Channel Removal and Note Scrubber on one core: CPU time per second of audio (the
// speed against real time) over a streamed mix, the memory the process grows by over the run,
// and, as a peer on the same audio, sox's FIR band filter (`sinc 150-8000`).
// Usage: cleanup_dsp_bench [minutes of audio, default 20]
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "BenchProcess.h"
#include "BenchUtil.h"
#include "EffectPluginApi.h"
#include "VTCCR32.h"
#include "VTNS32.h"

namespace {

// Bundles one effect's four entry points with the mode value written into its parameter block, so
// that Measure drives Center Channel Removal and Note Scrubber through the same code.
struct Engine {
  const char* name;
  int32_t mode;
  int32_t (*query)(void*, int32_t*);
  int32_t (*set)(void*, const ArlWaveFormatEx*, const char*, uint32_t, uint32_t, uint32_t, uint32_t);
  int32_t (*apply)(const void*, void*, uint32_t*, uint32_t*, void*);
  int32_t (*free)(void*);
};

void Measure(const Engine& e, double minutes) {
  const uint32_t rate = 44100;
  // Describes the 44.1 kHz stereo 16-bit audio that MixBlock produces; one frame is 4 bytes, so
  // the rate * 4 field is 176400.
  ArlWaveFormatEx fmt{1, 2, rate, rate * 4, 4, 16, 0};
  // The same 96-byte block goes to every call, from query through free, so it has to stay alive
  // and in place until free runs.
  std::vector<uint8_t> params(96, 0);
  std::memcpy(params.data() + 16, &e.mode, 4);
  const int32_t minusOne = -1;
  std::memcpy(params.data() + 58, &minusOne, 4);
  int32_t flags = 0;
  e.query(params.data(), &flags);
  // If set fails, this engine is skipped without calling free.
  if (e.set(params.data(), &fmt, "", 0, 0, 0, ARL_FX_MAX_BLOCK) != 0) {
    std::printf("  %s: SetEffectParams failed\n", e.name);
    return;
  }
  // The default of 20 minutes gives 20 * 60 * 44100 = 52,920,000 frames.
  const auto total = static_cast<uint64_t>(minutes * 60 * rate);
  // ARL_FX_MAX_BLOCK / 2 samples of 16 bits fill ARL_FX_MAX_BLOCK bytes, which is ARL_FX_MAX_BLOCK
  // / 4 stereo frames.
  std::vector<int16_t> in(ARL_FX_MAX_BLOCK / 2);
  std::vector<uint8_t> out(ARL_FX_MAX_BLOCK);
  const long rssStart = arlbench::ResidentKb();
  long rssAfterMinute = -1;
  double cpu = 0;
  uint64_t fed = 0, produced = 0;
  uint32_t outCount = ARL_FX_MAX_BLOCK;
  // Calls continue after the input runs out, with inCount 0, so the engine can hand back what it
  // still holds; the loop ends on an error or on a call that produces nothing.
  for (;;) {
    uint32_t inCount = 0;
    if (fed < total) {
      // The last block is shorter, holding only the frames that remain.
      const auto frames = static_cast<std::size_t>(std::min<uint64_t>(ARL_FX_MAX_BLOCK / 4, total - fed));
      bench::MixBlock(in.data(), fed, frames, rate);  // not timed
      inCount = static_cast<uint32_t>(frames * 4);
    }
    // Only the apply call is inside the timed span.
    const double c0 = bench::ThreadCpu();
    const int32_t rc = e.apply(in.data(), out.data(), &inCount, &outCount, params.data());
    cpu += bench::ThreadCpu() - c0;
    if (rc != 0 || outCount == 0) break;
    // Counts are in bytes; fed advances by the inCount that apply left behind, and the next
    // MixBlock call starts from that frame.
    fed += inCount / 4;
    produced += outCount / 4;
    // Sampled once, when fed reaches 2,646,000 frames; for runs shorter than a minute it stays -1.
    if (rssAfterMinute < 0 && fed >= 60ull * rate) rssAfterMinute = arlbench::ResidentKb();
  }
  e.free(params.data());
  const long rssEnd = arlbench::ResidentKb();
  // The speed is based on the requested audio length, not on the frames produced; for example 1200
  // s of audio in 2 s of CPU prints 600 x.
  const double audio = static_cast<double>(total) / rate;
  std::printf("  %s: %.1f s of audio in %.2f s CPU: %.0f x real time (frames in %ju, out %ju)\n", e.name, audio, cpu,
              audio / cpu, static_cast<uintmax_t>(fed), static_cast<uintmax_t>(produced));
  std::printf("  %s: resident %ld kB at start, %ld kB after the first minute, %ld kB at the end: growth %.1f MB\n",
              e.name, rssStart, rssAfterMinute, rssEnd, static_cast<double>(rssEnd - rssStart) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  // A non-numeric argument makes atof return 0, so no audio is fed.
  const double minutes = argc > 1 ? std::atof(argv[1]) : 20.0;
  std::printf("clean-up engines on one core, %.0f min of 44.1 kHz stereo\n", minutes);
  namespace ccr = arl::plugins::ccr;
  namespace ns = arl::plugins::ns;
  const Engine engines[] = {
      {"Center Channel Removal", 2, ccr::QueryEffectInterface, ccr::SetEffectParams, ccr::ApplyEffect,
       ccr::FreeEffectBuffers},
      {"Note Scrubber", 3, ns::QueryEffectInterface, ns::SetEffectParams, ns::ApplyEffect, ns::FreeEffectBuffers},
  };
  for (const auto& e : engines) Measure(e, minutes);
  // Peer: sox's FIR band filter over 2 minutes of the same material, one thread.
  const std::string folder = bench::TempFolder() + "/arl_dsp_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  // sox is timed on wall clock, which includes its start-up and its file reads and writes, unlike
  // the CPU time measured above.
  const double peerMinutes = std::min(minutes, 2.0);
  bench::WriteMix(folder + "/in.wav", 44100, peerMinutes * 60);
  const double t0 = arlbench::Now();
  const int status = arlbench::RunProgram(
      {"sox", "--single-threaded", folder + "/in.wav", folder + "/out.wav", "sinc", "150-8000"}, arlbench::kDropOutput);
  const double soxSeconds = arlbench::Now() - t0;
  std::printf("  peer sox sinc 150-8000: %.1f s of audio in %.2f s wall: %.0f x real time (status %d)\n",
              peerMinutes * 60, soxSeconds, peerMinutes * 60 / soxSeconds, status);
  std::filesystem::remove_all(folder);
  return 0;
}
