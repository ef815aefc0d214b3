// Helpers of the plug-in tests: WAV fixtures in signed sample units, parameter blocks written
// byte by byte as the plug-in headers document them, runs through the engine libraries exactly
// as the editor drives them, the sox and ffmpeg programs, and measurements.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace fxtest {

struct Audio {
  uint32_t rate = 44100;
  int bits = 16;
  int channels = 2;
  std::vector<double> samples;  // interleaved, signed units (-128..127 or -32768..32767)
  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  double at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// A sine of `amplitude` (a fraction of full scale) on every channel.
Audio Sine(uint32_t rate, int bits, int channels, double seconds, double hz, double amplitude);
// Sum of sines (equal amplitude each) on every channel.
Audio Sines(uint32_t rate, int bits, int channels, double seconds, const std::vector<double>& hz, double amplitude);
void WriteWav(const std::string& path, const Audio& audio);
Audio ReadWav(const std::string& path);

class Block {
 public:
  explicit Block(std::size_t size) : bytes_(size, 0) {}
  Block& u32(std::size_t at, uint32_t v);
  Block& i32(std::size_t at, int32_t v);
  Block& u16(std::size_t at, uint16_t v);
  Block& text(std::size_t at, const std::string& v);
  void* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};

// Folder holding the program and the plug-ins (the build's bin folder).
std::string PluginFolder();
// Runs the engine library `engine` over `in` into `out` as the editor does (head, effect with
// drain calls, tail). Frames 0..0 select the whole file. Returns the engine's code.
int RunEffect(const std::string& engine, Block& params, const std::string& in, const std::string& out,
              uint32_t startFrame = 0, uint32_t endFrame = 0);
// Runs a program with an argument list; true when it exits with 0. `output` gets stdout+stderr.
bool RunProgram(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr);

double Peak(const Audio& a);
// Amplitude of `hz` in one channel (Goertzel over frames [from, to)).
double Goertzel(const Audio& a, int channel, double hz, std::size_t from = 0, std::size_t to = 0);
double Rms(const Audio& a, std::size_t from = 0, std::size_t to = 0);
inline double Db(double ratio) { return 20.0 * std::log10(ratio); }

}  // namespace fxtest
