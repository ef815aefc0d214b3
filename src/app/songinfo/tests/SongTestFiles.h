// Real files for the song-information tests: tone WAV files written by the program's writer, MP3
// files encoded by the lame program, and ffprobe's reading of a file's tags.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace songtest {

bool HaveProgram(const std::string& name);

// A 16-bit stereo 44.1 kHz tone of `frames` sample frames.
void MakeWave(const std::string& path, uint32_t frames);
// The bytes of the file's sample data (its "data" chunk).
std::vector<uint8_t> WaveSamples(const std::string& path);

// An MP3 file without tags, encoded from a short tone by the lame program. False when lame is
// missing or fails.
bool MakeMp3(const std::string& path);

// What ffprobe reads from a file: the first stream's codec, the duration and the container's
// tags (keys in lower case, values in UTF-8).
struct Probe {
  bool ok = false;
  std::string codec;
  double duration = 0;
  std::map<std::string, std::string> tags;
  // The tag's value, empty when ffprobe reported none.
  std::string tag(const std::string& key) const {
    const auto it = tags.find(key);
    return it == tags.end() ? std::string() : it->second;
  }
};
Probe FfProbe(const std::string& path);

}  // namespace songtest
