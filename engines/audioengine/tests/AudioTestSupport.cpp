/*
 * Builds WAV fixtures byte by byte with the 46-byte header and parses any RIFF WAV back, makes
 * seeded noise and sine tones, measures a tone's level with a Goertzel filter, runs external
 * programs through posix_spawnp with their stdout piped back, and counts engine messages in a
 * MessageLog. The sample helpers share one scale: values are 16-bit signed, and 8-bit bytes are
 * unsigned around 128. Run is the base of Pactl, HaveServer and LoadModule.
 */
#include "AudioTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "EngineMessages.h"

extern char** environ;

namespace audiotest {
namespace {

// Appends little-endian; only the low 16 bits of `v` are kept.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// The caller keeps `at + 1` inside `in`; there is no bounds check.
uint32_t Get16(const std::vector<uint8_t>& in, std::size_t at) { return in[at] | (in[at + 1] << 8); }
uint32_t Get32(const std::vector<uint8_t>& in, std::size_t at) { return Get16(in, at) | (Get16(in, at + 2) << 16); }

// 8-bit keeps the high byte, offset by 128: 32767 becomes 127 + 128 = 255, and -32768 becomes 0.
void StoreSample(Pcm& pcm, int value16) {
  if (pcm.bits == 8) {
    pcm.data.push_back(static_cast<uint8_t>((value16 >> 8) + 128));
  } else {
    Put16(pcm.data, static_cast<uint16_t>(static_cast<int16_t>(value16)));
  }
}

MessageLog* gLog = nullptr;

// Only the rip-mixer control ids 0..31 fit the mask; other ids are still counted in ripMixer.
void Poster(void* receiver, uint32_t message, intptr_t, intptr_t lParam) {
  auto* log = static_cast<MessageLog*>(receiver);
  switch (message) {
    case arl::kMsgPlaybackEnded: ++log->playbackEnded; break;
    case arl::kMsgPlaybackVolumeChanged: ++log->playbackVolume; break;
    case arl::kMsgRecordVolumeChanged: ++log->recordVolume; break;
    case arl::kMsgRecordSourceChanged:
      ++log->recordSource;
      log->lastSourceIndex = lParam;
      break;
    case arl::kMsgRipMixerChanged:
      ++log->ripMixer;
      if (lParam >= 0 && lParam < 32) log->ripControlMask |= 1u << lParam;
      break;
    default: break;
  }
}

}  // namespace

std::vector<uint8_t> WaveBytes(const Pcm& pcm) {
  std::vector<uint8_t> out;
  const uint32_t size = static_cast<uint32_t>(pcm.data.size());
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // 38 is "WAVE" (4) plus the fmt chunk (8 + 18) plus the data chunk header (8). For 3 data bytes
  // this gives 38 + 3 + 1 = 42, so the file is 42 + 8 = 50 = 46 + 3 + 1 bytes.
  Put32(out, 38 + size + (size % 2));
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // 18 rather than 16 because the fmt body ends with a zero extension-size field.
  Put32(out, 18);
  Put16(out, 1);
  Put16(out, pcm.channels);
  Put32(out, pcm.rate);
  Put32(out, pcm.rate * pcm.align());
  Put16(out, pcm.align());
  Put16(out, pcm.bits);
  Put16(out, 0);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, size);
  out.insert(out.end(), pcm.data.begin(), pcm.data.end());
  // RIFF chunks have even length, so an odd data chunk gets one pad byte.
  if (size % 2 != 0) out.push_back(0);
  return out;
}

void WriteWave(const std::string& path, const Pcm& pcm) {
  const auto bytes = WaveBytes(pcm);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool ReadWave(const std::string& path, Pcm& pcm) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  bool haveFmt = false;
  // Walks the chunks, each an 8-byte id and size header, and stops when less than a header
  // remains.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = Get32(bytes, at + 4);
    const std::size_t body = at + 8;
    // A fmt chunk shorter than 16 bytes is skipped like an unknown chunk. A format tag other than
    // 1 (PCM) fails the parse.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
      if (Get16(bytes, body) != 1) return false;
      pcm.channels = static_cast<uint16_t>(Get16(bytes, body + 2));
      pcm.rate = Get32(bytes, body + 4);
      pcm.bits = static_cast<uint16_t>(Get16(bytes, body + 14));
      haveFmt = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      // A data chunk that comes before fmt, or runs past the end of the file, fails the parse.
      if (!haveFmt || body + size > bytes.size()) return false;
      pcm.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                      bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
      return true;
    }
    // Steps over the pad byte that follows an odd-sized chunk.
    at = body + size + (size % 2);
  }
  return false;
}

Pcm Noise(uint32_t rate, uint16_t bits, uint16_t channels, uint32_t frames, uint32_t seed) {
  Pcm pcm{rate, bits, channels, {}};
  // The +1 keeps seed 0 from starting xorshift at 0, which would stay 0 forever.
  uint32_t x = seed * 2654435761u + 1;
  pcm.data.resize(std::size_t{frames} * pcm.align());
  for (auto& b : pcm.data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Takes bits 7..14 of the state for each byte.
    b = static_cast<uint8_t>(x >> 7);
  }
  return pcm;
}

Pcm Tone(uint32_t rate, uint16_t bits, uint16_t channels, double hz, double amplitude, uint32_t silenceMs,
         uint32_t toneMs) {
  Pcm pcm{rate, bits, channels, {}};
  // Multiplies in 64 bits before dividing: 44100 Hz × 100 ms / 1000 = 4410 frames.
  const uint32_t silent = static_cast<uint32_t>(uint64_t{rate} * silenceMs / 1000);
  const uint32_t tone = static_cast<uint32_t>(uint64_t{rate} * toneMs / 1000);
  for (uint32_t i = 0; i < silent + tone; ++i) {
    int v = 0;
    if (i >= silent) {
      // The phase counts from the tone's first frame, so the tone begins at a zero crossing.
      v = static_cast<int>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * (i - silent) / rate)));
    }
    for (int c = 0; c < channels; ++c) StoreSample(pcm, v);
  }
  return pcm;
}

int SampleAt(const Pcm& pcm, uint32_t frame, int channel) {
  const std::size_t at = std::size_t{frame} * pcm.align() + static_cast<std::size_t>(channel) * (pcm.bits / 8u);
  // Maps 8-bit to 16-bit scale: byte 255 gives 127 × 256 = 32512, and 128 gives 0.
  if (pcm.bits == 8) return (pcm.data[at] - 128) * 256;
  return static_cast<int16_t>(static_cast<uint16_t>(Get16(pcm.data, at)));
}

// Goertzel recurrence on samples normalised by 32768. The final power is |X|², and 2·√power /
// count gives roughly the amplitude A of a sine when the window holds whole cycles.
double ToneAmplitude(const Pcm& pcm, int channel, double hz, uint32_t from, uint32_t count) {
  const double w = 2.0 * M_PI * hz / pcm.rate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const double s = SampleAt(pcm, from + i, channel) / 32768.0 + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return 2.0 * std::sqrt(std::max(0.0, power)) / count;
}

// Because SampleAt maps 8-bit 128 to 0, one zero test covers both sample sizes.
uint32_t FirstSound(const Pcm& pcm) {
  for (uint32_t f = 0; f < pcm.frames(); ++f) {
    for (int c = 0; c < pcm.channels; ++c) {
      if (SampleAt(pcm, f, c) != 0) return f;
    }
  }
  return pcm.frames();
}

// argv[0] is looked up on PATH. The child is not waited for; Reap does that.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

std::string Pactl(const std::vector<std::string>& args) {
  std::vector<std::string> full = {"pactl"};
  full.insert(full.end(), args.begin(), args.end());
  std::string out;
  Run(full, &out);
  return out;
}

bool SourceMuted(const std::string& name) { return Pactl({"get-source-mute", name}).find("yes") != std::string::npos; }

void Reap(pid_t pid) {
  // A failed Spawn returns -1, so Reap ignores it.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

int Run(const std::vector<std::string>& args, std::string* output) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  // Drains all output before waitpid so a child that fills the pipe cannot block it.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  // If the spawn failed, the read above ended at once because no writer was left.
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (output != nullptr) *output = text;
  // A child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Needs both PULSE_SERVER to be set and `pactl info` to succeed.
bool HaveServer() { return std::getenv("PULSE_SERVER") != nullptr && Run({"pactl", "info"}) == 0; }

int LoadModule(const std::string& module, const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {"pactl", "load-module", module};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::string out;
  if (Run(args, &out) != 0) return -1;
  // pactl prints the index followed by a newline, and atoi stops at the newline.
  return std::atoi(out.c_str());
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Checks one last time after the deadline, so a condition that turns true at the end still
  // counts.
  return done();
}

// Registers Poster as the engine's message poster and records this log in gLog.
void MessageLog::Install() {
  gLog = this;
  arl::SetMessagePoster(&Poster);
}

}  // namespace audiotest
