// The tracks of one burn: checking each file, the disc layout of a track (audio rounded up to
// whole sectors, the truncation guard, the four-second minimum), the CD-Text the files' tags give,
// the conversion of tracks that are not CD audio, and reading a track as disc sectors.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "WaveFile.h"

namespace arl::burn {

struct TrackPlan {
  std::string source;     // the file of the burn list
  std::string audio;      // the CD-audio WAV read for the disc: the source or its converted copy
  std::string converted;  // the converted copy (removed after the burn), empty when none
  WaveFormat format;      // of the source
  uint64_t sourceFrames = 0;
  uint64_t audioBytes = 0;  // bytes of 44.1 kHz/16-bit/stereo audio the track carries
  int32_t sectors = 0;      // on the disc: audio, zero padding to the sector, guard, minimum length
  std::string title, performer, album;
};

struct DiscText {
  std::string title, performer;  // set only when every track agrees
};

bool IsCdAudio(const WaveFormat& format);
// Fills the format, lengths and layout of `path`: 0, or kBurnBadFile for a file that is not a
// PCM WAV file of 8/16 bits, 1 or 2 channels and a rate the conversion takes, or has no audio.
int PlanTrack(const std::string& path, bool guard, TrackPlan& plan);
int32_t TrackSectors(uint64_t audioBytes, bool guard);
// Title, artist and album from the file's "id3 " chunk (left empty without one).
void ReadTrackTags(TrackPlan& plan);
DiscText CommonText(const std::vector<TrackPlan>& tracks);

// Converts the source into a new CD-audio WAV in `folder` (its name goes to plan.converted and
// plan.audio): 0, 129 when `stop` was raised, or kBurnTrackNotWritten. Nothing is left on failure.
int ConvertTrack(TrackPlan& plan, const std::string& folder, const std::atomic<bool>& stop,
                 const std::function<void(int)>& percent);

// Reads a planned track as disc sectors: the audio, then zeros up to the track's length.
class TrackReader {
 public:
  TrackReader() = default;
  ~TrackReader();
  TrackReader(const TrackReader&) = delete;
  TrackReader& operator=(const TrackReader&) = delete;

  bool Open(const TrackPlan& plan);
  // Fills up to `size` bytes (a multiple of the sector size); returns the bytes filled, 0 at the
  // end of the track, -1 when the file could not be read.
  int64_t Read(uint8_t* buffer, std::size_t size);
  uint64_t total() const { return total_; }
  uint64_t position() const { return position_; }

 private:
  WaveReader reader_;
  bool open_ = false;
  uint64_t audioBytes_ = 0, total_ = 0, position_ = 0;
};

}  // namespace arl::burn
