// Shared by the MP3 engine tests: tone WAV fixtures written byte by byte, a WAV reader that does
// not depend on the code under test, SNR with the best alignment, and peer programs run with
// argument lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp3test {

struct Pcm {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  std::vector<int16_t> samples;  // interleaved; 8-bit data widened to 16 bits
  uint32_t frames() const { return channels == 0 ? 0 : static_cast<uint32_t>(samples.size() / channels); }
};

// A tone mix (different per channel), 16-bit or 8-bit PCM, `frames` sample frames.
Pcm MakeTones(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t frames);
// Writes a canonical RIFF/WAVE file (16-byte "fmt ", then "data").
void WriteWave(const std::string& path, const Pcm& pcm);
// Reads any RIFF/WAVE PCM file (chunks in any order); throws on anything else.
Pcm ReadWave(const std::string& path);

// Signal-to-noise ratio in dB of `decoded` against `reference` (same channel count), with the
// decoded signal shifted by the offset in [-maxShift, maxShift] frames that fits best.
struct Snr {
  double db = 0;
  int offset = 0;
};
Snr BestSnr(const Pcm& reference, const Pcm& decoded, int maxShift);

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// Runs a program found on PATH with an argument list (no shell).
RunResult Run(const std::vector<std::string>& argv);
bool HaveProgram(const std::string& name);

// ffprobe's view of the first audio stream: key=value pairs of stream and format entries.
struct ProbeInfo {
  bool ok = false;
  uint32_t sampleRate = 0;
  int channels = 0;
  long bitRate = 0;       // bit/s
  double duration = 0;    // seconds, of the whole stream (delay and padding included)
  double startTime = 0;   // seconds the decoder skips at the start (encoder delay)
  long decodedFrames = 0; // MPEG frames ffprobe decoded
};
ProbeInfo FfProbe(const std::string& path);
// One value ffprobe shows for `entry` (for example "stream=codec_name" or "format_tags=title"),
// without the trailing line break; empty when ffprobe fails.
std::string ProbeValue(const std::string& path, const std::string& entry);

}  // namespace mp3test
