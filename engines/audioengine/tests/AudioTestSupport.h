// Shared by the engine and mixer tests: WAV fixtures built byte by byte, tone synthesis and
// Goertzel detection, running the server's command-line tools, and waiting for engine messages.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace audiotest {

struct Pcm {
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint16_t channels = 2;
  std::vector<uint8_t> data;  // raw sample bytes
  uint32_t align() const { return channels * (bits / 8u); }
  uint32_t frames() const { return static_cast<uint32_t>(data.size() / align()); }
};

// A canonical 46-byte-header WAV of `pcm`.
std::vector<uint8_t> WaveBytes(const Pcm& pcm);
void WriteWave(const std::string& path, const Pcm& pcm);
// Parses a WAV written by anyone: the fmt fields and the data chunk's bytes. False when invalid.
bool ReadWave(const std::string& path, Pcm& pcm);

// Deterministic noise that never repeats within a file (every byte pattern occurs).
Pcm Noise(uint32_t rate, uint16_t bits, uint16_t channels, uint32_t frames, uint32_t seed);
// `silenceMs` of silence followed by a sine of `hz` at `amplitude` (0..1 of full scale) on every channel.
Pcm Tone(uint32_t rate, uint16_t bits, uint16_t channels, double hz, double amplitude, uint32_t silenceMs,
         uint32_t toneMs);

// Sample `frame` of channel `channel` as a signed value in 16-bit scale.
int SampleAt(const Pcm& pcm, uint32_t frame, int channel);
// Amplitude (0..1 of full scale) of `hz` in frames [from, from + count) of a channel (Goertzel).
double ToneAmplitude(const Pcm& pcm, int channel, double hz, uint32_t from, uint32_t count);
// Index of the first frame with any non-zero (non-128 for 8-bit) sample, or frames().
uint32_t FirstSound(const Pcm& pcm);

// Runs a program with arguments (no shell); returns its exit status and collects its stdout.
int Run(const std::vector<std::string>& args, std::string* output = nullptr);
// Starts a program in the background; returns its pid.
pid_t Spawn(const std::vector<std::string>& args);
// Stops a background program (SIGTERM, then waits).
void Reap(pid_t pid);

// "pactl ARGS..." and what it printed.
std::string Pactl(const std::vector<std::string>& args);
// Whether the server's source `name` is muted.
bool SourceMuted(const std::string& name);

// True when a private sound server is there (the tests run through scripts/with-pulse.sh).
bool HaveServer();
// "pactl load-module MODULE ARGS..." returning the module index (-1 on failure). A value with
// spaces needs the module-argument quoting, e.g. sink_properties="device.description='A B'".
int LoadModule(const std::string& module, const std::vector<std::string>& arguments);

// Polls `done` every 10 ms up to `timeout`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Counts the engine messages posted to a receiver (installed as the engines' poster).
struct MessageLog {
  std::atomic<int> playbackEnded{0};
  std::atomic<int> playbackVolume{0};
  std::atomic<int> recordVolume{0};
  std::atomic<int> recordSource{0};
  std::atomic<intptr_t> lastSourceIndex{-1};
  std::atomic<int> ripMixer{0};
  std::atomic<uint32_t> ripControlMask{0};  // bit n: control id n was reported
  void Install();
};

}  // namespace audiotest
