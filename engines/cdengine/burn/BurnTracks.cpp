/*
 * Plans, converts and reads the tracks of a burn. PlanTrack reads a WAV header and works out how
 * many bytes of CD audio and how many sectors the track takes; ConvertTrack writes a CD-audio copy
 * of any other format and points plan.audio at it. TrackReader then serves plan.audio as sector
 * data padded with zeros to the planned length.
 */
#include "BurnTracks.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>

#include "BurnCodes.h"
#include "ConvertJob.h"
#include "ID3v2.h"
#include "ResultCodes.h"
#include "TempFiles.h"

namespace arl::burn {

bool IsCdAudio(const WaveFormat& f) {
  return f.formatTag == 1 && f.samplesPerSec == 44100 && f.bitsPerSample == 16 && f.channels == 2 &&
         f.blockAlign == 4;
}

// One second of CD audio, 176400 bytes, is 75 sectors, raised to the 300-sector minimum; with the
// guard it is 75 + 375 = 450. Partial sectors round up.
int32_t TrackSectors(uint64_t audioBytes, bool guard) {
  const uint64_t audio = (audioBytes + kSectorBytes - 1) / kSectorBytes;
  const uint64_t total = audio + (guard ? kGuardSectors : 0);
  return static_cast<int32_t>(std::clamp<uint64_t>(total, kMinTrackSectors, 0x7FFFFFFF));
}

int PlanTrack(const std::string& path, bool guard, TrackPlan& plan) {
  // Reset first, so a refused file leaves no values from an earlier plan.
  plan = TrackPlan{};
  plan.source = plan.audio = path;
  WaveReader reader;
  if (OpenWaveForReading(path, reader) != kWaveOk) return kBurnBadFile;
  plan.format = reader.format;
  const uint32_t dataSize = reader.dataSize;
  CloseWaveReader(reader);
  const WaveFormat& f = plan.format;
  if (f.formatTag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) || (f.channels != 1 && f.channels != 2) ||
      f.blockAlign != f.channels * f.bitsPerSample / 8 || f.samplesPerSec < 1000 || f.samplesPerSec > 384000)
    return kBurnBadFile;
  // A trailing partial frame is dropped; 10 bytes of 16-bit stereo give 2 frames.
  plan.sourceFrames = dataSize / f.blockAlign;
  if (plan.sourceFrames == 0) return kBurnBadFile;
  const uint64_t frames = IsCdAudio(f) ? plan.sourceFrames : fmthlp::ConvertedFrames(plan.sourceFrames, f.samplesPerSec, 44100);
  plan.audioBytes = frames * 4;
  plan.sectors = TrackSectors(plan.audioBytes, guard);
  return kBurnOk;
}

void ReadTrackTags(TrackPlan& plan) {
  TID3v2 tag;
  if (ReadId3Chunk(plan.source, tag) != 0) return;
  plan.title = tag.Title;
  plan.performer = tag.Artist;
  plan.album = tag.Album;
}

DiscText CommonText(const std::vector<TrackPlan>& tracks) {
  DiscText text;
  if (tracks.empty()) return text;
  text.title = tracks.front().album;
  text.performer = tracks.front().performer;
  for (const TrackPlan& t : tracks) {
    // Albums A, A, B clear the disc title; one disagreeing track is enough.
    if (t.album != text.title) text.title.clear();
    if (t.performer != text.performer) text.performer.clear();
  }
  return text;
}

int ConvertTrack(TrackPlan& plan, const std::string& folder, const std::atomic<bool>& stop,
                 const std::function<void(int)>& percent) {
  const std::string target = CreateTempFile(folder, kTempPrefixBurn);
  if (target.empty()) return kBurnTrackNotWritten;
  fmthlp::ConvertJob job;
  if (job.Prepare(plan.source.c_str(), target.c_str(), fmthlp::MakeConvertFormat(44100, 16, 2)) != 0) {
    std::remove(target.c_str());
    return kBurnTrackNotWritten;
  }
  // The conversion runs on a thread of its own; this one relays its percent and the stop request.
  fmthlp::ConvertControl control;
  std::atomic<bool> finished{false};
  int rc = 0;
  // The lambda holds references to locals; the thread is joined before any return, so they stay
  // valid.
  std::thread worker([&] {
    rc = job.Run(control);
    finished = true;
  });
  while (!finished.load()) {
    if (stop.load()) control.cancel = true;
    if (percent) percent(control.progress.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  if (rc == 0 && percent) percent(100);
  if (rc != 0) {
    std::remove(target.c_str());
    // A failure while stop is raised counts as a cancel, not as a write failure.
    return stop.load() ? kCancelled : kBurnTrackNotWritten;
  }
  plan.converted = plan.audio = target;
  return kBurnOk;
}

TrackReader::~TrackReader() {
  if (open_) CloseWaveReader(reader_);
}

bool TrackReader::Open(const TrackPlan& plan) {
  if (open_) CloseWaveReader(reader_);
  open_ = OpenWaveForReading(plan.audio, reader_) == kWaveOk && IsCdAudio(reader_.format);
  if (!open_) return false;
  // The smaller of the planned bytes and the file's data, in whole 4-byte frames; a file shorter
  // than planned is padded with zeros instead of failing.
  audioBytes_ = std::min<uint64_t>(plan.audioBytes, reader_.dataSize / 4 * 4);
  total_ = static_cast<uint64_t>(plan.sectors) * kSectorBytes;
  position_ = 0;
  return true;
}

int64_t TrackReader::Read(uint8_t* buffer, std::size_t size) {
  if (!open_) return -1;
  // Bounded by what is left of the track, so a read at the end returns 0.
  const uint64_t want = std::min<uint64_t>(size, total_ - position_);
  uint64_t filled = 0;
  while (filled < want && position_ + filled < audioBytes_) {
    const auto chunk = static_cast<uint32_t>(std::min<uint64_t>(want - filled, audioBytes_ - position_ - filled));
    uint32_t got = 0;
    if (ReadWaveData(reader_, static_cast<uint32_t>(position_ + filled), chunk, got, buffer + filled) != kWaveOk || got == 0)
      return -1;
    filled += got;
  }
  // With size 2352 and 1000 audio bytes left, 1000 bytes are read and 1352 zeroed.
  std::memset(buffer + filled, 0, static_cast<std::size_t>(want - filled));
  position_ += want;
  return static_cast<int64_t>(want);
}

}  // namespace arl::burn
