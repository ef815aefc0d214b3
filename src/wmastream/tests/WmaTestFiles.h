// Test helpers: WMA files made with the ffmpeg program, and what ffprobe/ffmpeg say about them.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace wmatest {

struct ToneSpec {
  std::string codec = "wmav2";  // wmav1 or wmav2
  int channels = 2;
  int bitrateK = 128;
  double seconds = 3.0;
  int frequency = 1000;
  int sampleRate = 44100;
  bool tags = false;            // title "T" and artist "A"
};

// A short name for parameterised test names, such as "wmav2_2ch_128k_tags".
std::string Name(const ToneSpec& spec);
void PrintTo(const ToneSpec& spec, std::ostream* out);

// Runs a command line, returns its standard output; fails the test on a non-zero exit.
std::string RunTool(const std::string& commandLine);

// Makes a WMA file with a sine tone at `path`.
void MakeWma(const std::string& path, const ToneSpec& spec);

// One value of ffprobe's -show_entries (for example "stream=bit_rate").
std::string Probe(const std::string& path, const std::string& entry);

// The decoded samples as ffmpeg itself produces them (16-bit little-endian, interleaved).
std::vector<uint8_t> FfmpegDecode(const std::string& path);

// Power of `frequency` in 16-bit mono samples (Goertzel), normalised by the sample count.
double TonePower(const std::vector<int16_t>& samples, double frequency, double sampleRate);

std::string ShellQuote(const std::string& text);

}  // namespace wmatest
