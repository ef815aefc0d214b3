/*
 * Builds WMA test files and inspects them by running the ffmpeg and ffprobe programs, and measures
 * how strong one frequency is in decoded samples. MakeWma, Probe and FfmpegDecode each compose a
 * command line, quote the file path with ShellQuote and hand it to RunTool. RunTool collects the
 * tool's standard output through popen and records a test failure when the tool cannot start or
 * exits non-zero. TonePower needs no external tool.
 */
#include "WmaTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "TestSupport.h"

namespace wmatest {

std::string Name(const ToneSpec& spec) {
  return spec.codec + "_" + std::to_string(spec.channels) + "ch_" + std::to_string(spec.sampleRate) + "Hz_" +
         std::to_string(spec.bitrateK) + "k" + (spec.tags ? "_tags" : "");
}

void PrintTo(const ToneSpec& spec, std::ostream* out) { *out << Name(spec) << " " << spec.seconds << "s"; }

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote cannot appear inside single quotes, so it closes the quote, adds an escaped
    // quote and reopens: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

std::string RunTool(const std::string& commandLine) {
  std::string output;
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (pipe == nullptr) {
    // A non-fatal failure lets the test carry on with an empty result instead of aborting inside a
    // helper.
    ADD_FAILURE() << "cannot run " << commandLine;
    return output;
  }
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int rc = ::pclose(pipe);
  EXPECT_EQ(rc, 0) << commandLine;
  return output;
}

void MakeWma(const std::string& path, const ToneSpec& spec) {
  std::ostringstream cmd;
  cmd << "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=" << spec.frequency
      << ":sample_rate=" << spec.sampleRate << ":duration=" << spec.seconds << " -ac " << spec.channels
      << " -c:a " << spec.codec << " -b:a " << spec.bitrateK << "k";
  if (spec.tags) cmd << " -metadata title=T -metadata artist=A";
  cmd << " " << ShellQuote(path);
  RunTool(cmd.str());
}

std::string Probe(const std::string& path, const std::string& entry) {
  std::string out = RunTool("ffprobe -v error -show_entries " + entry + " -of default=nw=1:nk=1 " +
                            ShellQuote(path));
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::vector<uint8_t> FfmpegDecode(const std::string& path) {
  const std::string out = RunTool("ffmpeg -nostdin -v error -i " + ShellQuote(path) + " -f s16le -");
  return {out.begin(), out.end()};
}

double TonePower(const std::vector<int16_t>& samples, double frequency, double sampleRate) {
  // Goertzel recurrence: w is the target frequency in radians per sample, and the loop keeps only
  // the last two filter states.
  const double w = 2.0 * M_PI * frequency / sampleRate;
  const double coeff = 2.0 * std::cos(w);
  double s1 = 0;
  double s2 = 0;
  for (int16_t x : samples) {
    const double s0 = x / 32768.0 + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // Dividing by the square of the sample count keeps results comparable across lengths; an empty
  // input returns 0 rather than dividing by zero.
  return samples.empty() ? 0.0 : power / (static_cast<double>(samples.size()) * static_cast<double>(samples.size()));
}

}  // namespace wmatest
