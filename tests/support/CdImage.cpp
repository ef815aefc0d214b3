/*
 * Writes a CUE sheet and a raw BIN disc image from an ImagePlan, and reads back the data chunk of
 * a WAV file. WriteCdImage walks the tracks in order and appends each track's sectors to the BIN.
 * Audio tracks get a repeatable stereo tone with noise; data tracks get sectors with only header
 * bytes set. Alongside, it adds TRACK and INDEX lines to the cue text and keeps each start frame
 * and each audio track's PCM. A running frame count serves as each INDEX position, and its final
 * value becomes the lead-out.
 */
#include "CdImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "TestSupport.h"

namespace arltest {

namespace {

constexpr int kSectorBytes = 2352;

std::string Msf(int frames) {
  char buf[16];
  // 75 frames per second and 4500 per minute, so 4575 frames print as "01:01:00".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", frames / 4500, (frames / 75) % 60, frames % 75);
  return buf;
}

// Clamping first keeps the conversion to int16_t in range, since a double outside that range has
// no defined conversion.
int16_t Clamp16(double v) { return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0)); }

// Frequencies grow with the track index (track 0 uses 220/330 Hz, track 1 uses 440/660 Hz). The
// linear congruential noise, seeded by the index, makes tracks differ yet stay identical between
// runs. Each 2352-byte sector holds 588 four-byte stereo frames.
std::vector<uint8_t> Tone(int frames, int trackIndex, double peak) {
  std::vector<uint8_t> out(static_cast<std::size_t>(frames) * kSectorBytes);
  const std::size_t samples = out.size() / 4;
  const double fl = 220.0 * (trackIndex + 1), fr = 330.0 * (trackIndex + 1);
  uint32_t noise = 12345u + static_cast<uint32_t>(trackIndex);
  for (std::size_t i = 0; i < samples; ++i) {
    noise = noise * 1103515245u + 12345u;
    const double t = static_cast<double>(i) / 44100.0;
    const auto l = Clamp16(peak * std::sin(2 * M_PI * fl * t) + static_cast<double>((noise >> 16) & 0xFF) - 128.0);
    const auto r = Clamp16(peak * std::sin(2 * M_PI * fr * t) - static_cast<double>((noise >> 8) & 0xFF) + 128.0);
    // Each sample is stored low byte first, giving 16-bit little-endian stereo.
    out[i * 4] = static_cast<uint8_t>(l & 0xFF);
    out[i * 4 + 1] = static_cast<uint8_t>((l >> 8) & 0xFF);
    out[i * 4 + 2] = static_cast<uint8_t>(r & 0xFF);
    out[i * 4 + 3] = static_cast<uint8_t>((r >> 8) & 0xFF);
  }
  return out;
}

std::vector<uint8_t> DataSectors(int frames, int start) {
  std::vector<uint8_t> out(static_cast<std::size_t>(frames) * kSectorBytes, 0);
  for (int f = 0; f < frames; ++f) {
    uint8_t* s = out.data() + static_cast<std::size_t>(f) * kSectorBytes;
    for (int i = 1; i <= 10; ++i) s[i] = 0xFF;  // sync pattern 00 FF*10 00
    // Header addresses count from 150 frames before the first track. Each field is packed as
    // binary-coded decimal, so start 0 gives 00:02:00.
    const int lba = start + f + 150;
    auto bcd = [](int v) { return static_cast<uint8_t>(((v / 10) << 4) | (v % 10)); };
    s[12] = bcd(lba / 4500);
    s[13] = bcd((lba / 75) % 60);
    s[14] = bcd(lba % 75);
    s[15] = 1;  // mode 1
  }
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

CdImage WriteCdImage(const std::string& folder, const std::string& name, const ImagePlan& plan) {
  CdImage image;
  image.cue = folder + "/" + name + ".cue";
  image.bin = folder + "/" + name + ".bin";
  std::ofstream bin(image.bin, std::ios::binary);
  std::string cue;
  if (!plan.title.empty()) cue += "TITLE " + Quoted(plan.title) + "\n";
  if (!plan.performer.empty()) cue += "PERFORMER " + Quoted(plan.performer) + "\n";
  cue += "FILE " + Quoted(name + ".bin") + " BINARY\n";
  int start = 0;
  for (std::size_t i = 0; i < plan.tracks.size(); ++i) {
    const ImageTrack& t = plan.tracks[i];
    // Data sectors take the running start so their header addresses match where they sit in the
    // image.
    std::vector<uint8_t> bytes = t.audio ? Tone(t.frames, static_cast<int>(i), plan.peak) : DataSectors(t.frames, start);
    bin.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    char num[24];
    std::snprintf(num, sizeof num, "%02zu", i + 1);
    cue += std::string("  TRACK ") + num + (t.audio ? " AUDIO\n" : " MODE1/2352\n");
    if (!t.title.empty()) cue += "    TITLE " + Quoted(t.title) + "\n";
    if (!t.performer.empty()) cue += "    PERFORMER " + Quoted(t.performer) + "\n";
    cue += "    INDEX 01 " + Msf(start) + "\n";
    image.starts.push_back(start);
    // Data tracks get an empty vector so pcm stays indexed like tracks and starts.
    image.pcm.push_back(t.audio ? std::move(bytes) : std::vector<uint8_t>{});
    start += t.frames;
  }
  image.leadOut = start;
  std::ofstream(image.cue) << cue;
  return image;
}

// Chunks are walked from offset 12, past the RIFF header and form type. Each skip adds the
// odd-size pad byte. A data chunk claiming more bytes than the file holds is cut at the file's
// end.
std::vector<uint8_t> WaveData(const std::string& path) {
  const std::vector<uint8_t> all = ReadBytes(path);
  std::size_t pos = 12;
  while (pos + 8 <= all.size()) {
    const uint32_t size = GetU32(all, pos + 4);
    if (all[pos] == 'd' && all[pos + 1] == 'a' && all[pos + 2] == 't' && all[pos + 3] == 'a') {
      const std::size_t end = std::min<std::size_t>(all.size(), pos + 8 + size);
      return std::vector<uint8_t>(all.begin() + static_cast<long>(pos + 8), all.begin() + static_cast<long>(end));
    }
    pos += 8 + size + (size & 1);
  }
  return {};
}

}  // namespace arltest
