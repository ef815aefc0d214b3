// CUE/BIN disc images made from tones for the CD tests and benchmarks: audio and data tracks in
// any order, optional CD-Text, and the exact PCM each audio track holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arltest {

struct ImageTrack {
  bool audio = true;
  int frames = 75;  // 1/75 s sectors
  std::string title;
  std::string performer;
};

struct ImagePlan {
  std::vector<ImageTrack> tracks;
  std::string title;      // disc CD-Text (written only when non-empty)
  std::string performer;
  double peak = 9000.0;  // peak of every audio track's tone in 16-bit steps (louder ones are clipped)
};

struct CdImage {
  std::string cue, bin;
  std::vector<std::vector<uint8_t>> pcm;  // per track in disc order: raw 16-bit LE stereo bytes
  std::vector<int> starts;                // start frame of each track
  int leadOut = 0;
};

// Writes <folder>/<name>.cue and <folder>/<name>.bin.
CdImage WriteCdImage(const std::string& folder, const std::string& name, const ImagePlan& plan);

// Sample bytes of a WAV file's "data" chunk (empty when it has none).
std::vector<uint8_t> WaveData(const std::string& path);

}  // namespace arltest
