// Command-to-sound latency on a sound server where nothing else plays or records (a private
// server with one null sink, started through scripts/with-pulse.sh unless PULSE_SERVER is set):
//   - the engine: AudioPlayWave until the position advances;
//   - WmaStream: StartPlayBack until the position advances (its return included);
//   - the peer: a bare libpulse playback stream as a player would open it (the server's own
//     defaults), written at once, until the server's clock for it advances.
// Each is started several times at different moments of the idle sink's cycle; the medians,
// extremes and the ratio to the peer are printed. Usage: play_start_bench [runs, default 7]
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine.h"
#include "BenchWave.h"
#include "PrivateSoundServer.h"
#include "WmaStream.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Three seconds of a 44.1 kHz 16-bit stereo square wave.
void WriteTone(const std::string& path) {
  const uint32_t frames = 44100 * 3;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  arlbench::WritePcmWaveHeader(f, 2, 44100, 16, frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const int16_t v = static_cast<int16_t>(i % 100 < 50 ? 6000 : -6000);
    const int16_t frame[2] = {v, v};
    std::fwrite(frame, sizeof frame, 1, f);
  }
  std::fclose(f);
}

// A bare playback stream: connect, write what it takes, poll its clock.
double PeerStart(const std::string& tone) {
  std::vector<uint8_t> pcm(44100 * 4);
  if (FILE* f = std::fopen(tone.c_str(), "rb")) {
    std::fseek(f, 44, SEEK_SET);
    pcm.resize(std::fread(pcm.data(), 1, pcm.size(), f));
    std::fclose(f);
  }
  const auto t0 = Clock::now();
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "peer");
  pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr);
  while (pa_context_get_state(context) != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
    pa_mainloop_iterate(loop, 1, nullptr);
  }
  pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 2};
  pa_stream* stream = pa_stream_new(context, "peer", &spec, nullptr);
  pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr);
  while (pa_stream_get_state(stream) != PA_STREAM_READY && PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
    pa_mainloop_iterate(loop, 1, nullptr);
  }
  std::size_t offset = 0;
  double result = -1;
  while (Ms(t0) < 3000) {
    const std::size_t room = pa_stream_writable_size(stream);
    if (room > 0 && room != static_cast<std::size_t>(-1) && offset < pcm.size()) {
      const std::size_t n = std::min(room, pcm.size() - offset);
      pa_stream_write(stream, pcm.data() + offset, n, nullptr, 0, PA_SEEK_RELATIVE);
      offset += n;
    }
    pa_operation* op = pa_stream_update_timing_info(stream, nullptr, nullptr);
    while (op != nullptr && pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_mainloop_iterate(loop, 1, nullptr);
    if (op != nullptr) pa_operation_unref(op);
    pa_usec_t usec = 0;
    if (pa_stream_get_time(stream, &usec) >= 0 && usec > 0) {
      result = Ms(t0);
      break;
    }
    pa_mainloop_iterate(loop, 0, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
  pa_context_disconnect(context);
  pa_context_unref(context);
  pa_mainloop_free(loop);
  return result;
}

double EngineStart(const std::string& tone) {
  const auto t0 = Clock::now();
  if (arl::engine::AudioPlayWave(tone.c_str(), 0, 1, 0, 0, 0) != 0) return -1;
  double result = -1;
  while (Ms(t0) < 3000) {
    if (arl::engine::AudioGetPosition(1) > 0) {
      result = Ms(t0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  arl::engine::AudioStop();
  return result;
}

double WmaStart(const std::string& wma, double& returned) {
  const auto t0 = Clock::now();
  WmaPlayback* p = nullptr;
  if (StartPlayBack(&p, WMA_DEFAULT_DEVICE, wma.c_str(), 0, 0) != WMA_OK) return -1;
  returned = Ms(t0);
  double result = -1;
  while (Ms(t0) < 3000) {
    uint32_t position = 0;
    uint32_t ended = 0;
    if (GetPlayBackPosition(p, &position, &ended) == WMA_OK && ended == 0 && position > 0) {
      result = Ms(t0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  StopPlayBack(p);
  return result;
}

struct Figures {
  std::vector<double> ms;
  double Median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
  }
  double Max() const { return ms.empty() ? -1 : *std::max_element(ms.begin(), ms.end()); }
  double Min() const { return ms.empty() ? -1 : *std::min_element(ms.begin(), ms.end()); }
};

void Print(const char* name, const Figures& f, const Figures& peer) {
  std::printf("%-10s median %7.1f ms (min %6.1f, max %6.1f) over %zu starts; ratio to the peer's median %.3f; limit 100 ms\n",
              name, f.Median(), f.Min(), f.Max(), f.ms.size(), f.Median() / peer.Median());
}

}  // namespace

int main(int argc, char** argv) {
  if (!arlbench::RunAgainstPrivateServer(argc, argv, ARL_SOURCE_DIR)) return 127;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string folder = std::filesystem::temp_directory_path().string() + "/arl-start-bench.XXXXXX";
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return 1;
  folder = name.data();
  const std::string tone = folder + "/tone.wav";
  const std::string wma = folder + "/tone.wma";
  WriteTone(tone);
  const std::string encode = "ffmpeg -loglevel error -y -i '" + tone + "' -c:a wmav2 -b:a 128k '" + wma + "'";
  const bool haveWma = std::system(encode.c_str()) == 0;

  Figures peer, engine, wmaSound, wmaReturn;
  for (int run = 0; run < runs; ++run) {
    // Idle moments of different lengths put each start at a different point of the sink's cycle.
    const auto idle = std::chrono::milliseconds(700 + 290 * run);
    std::this_thread::sleep_for(idle);
    if (const double ms = PeerStart(tone); ms >= 0) peer.ms.push_back(ms);
    std::this_thread::sleep_for(idle);
    if (const double ms = EngineStart(tone); ms >= 0) engine.ms.push_back(ms);
    if (haveWma) {
      std::this_thread::sleep_for(idle);
      double returned = -1;
      if (const double ms = WmaStart(wma, returned); ms >= 0) {
        wmaSound.ms.push_back(ms);
        wmaReturn.ms.push_back(returned);
      }
    }
  }
  arl::engine::AudioEngineShutdown();
  std::printf("command to sound on an idle server (no other client):\n");
  std::printf("%-10s median %7.1f ms (min %6.1f, max %6.1f) over %zu starts\n", "peer", peer.Median(), peer.Min(),
              peer.Max(), peer.ms.size());
  Print("engine", engine, peer);
  if (haveWma) {
    Print("WmaStream", wmaSound, peer);
    std::printf("%-10s StartPlayBack returned after a median %.1f ms\n", "", wmaReturn.Median());
  } else {
    std::printf("WmaStream: skipped (the ffmpeg program could not make a WMA file)\n");
  }
  std::filesystem::remove_all(folder);
  return 0;
}
