/*
 * Turns a PCM WAV into constant-bitrate MP3. The query functions and Convert share the checks in
 * OpenSource and BitrateFits. Convert reads the source one encoder pass at a time, widens samples
 * to 16 bits and feeds libshine. It hands the output to an Mp3FrameWriter, which writes into a
 * temporary file that is renamed over the destination only at the end. g_slot is the state all
 * calls share: Convert reports its percent to it and checks its stop flag each pass, and status
 * and stop reach the running conversion through it.
 */
#include "WavMp3.h"

extern "C" {
#include <shine/layer3.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "Mp3FrameWriter.h"
#include "TempFiles.h"
#include "ConversionSlot.h"
#include "WaveFile.h"

namespace arl::wavmp3 {

namespace {

// The one conversion this process runs at a time.
ConversionSlot g_slot;

// Only uncompressed PCM (tag 1) of 8 or 16 bits in one or two channels passes, with a matching
// block alignment and a sample rate libshine has an index for.
bool UsableFormat(const WaveFormat& f) {
  return f.formatTag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16) && (f.channels == 1 || f.channels == 2) &&
         f.blockAlign == f.channels * (f.bitsPerSample / 8) && shine_find_samplerate_index(static_cast<int>(f.samplesPerSec)) >= 0;
}

// Opens the source and checks its format: 0, 433 or 401.
int OpenSource(const char* source, WaveReader& reader) {
  if (source == nullptr || OpenWaveForReading(source, reader) != kWaveOk) return kCannotOpenInput;
  if (!UsableFormat(reader.format)) return kNoOutputFormat;
  return kOk;
}

// A legal bitrate for the rate whose frames the encoder can also fill: a granule carries at
// most 4095 bits of main data per channel and libshine writes no stuffing beyond that, so a
// larger frame would come out short and break the stream.
bool BitrateFits(uint32_t rate, uint16_t channels, uint32_t bitrateBps) {
  // Worked case, 16000 Hz mono at 128000 bit/s: MPEG-2 gives one granule and 9 bytes of side info,
  // so the capacity is 4 + 9 + 4095 / 8 = 524. The frame needs 72 * 128000 / 16000 = 576 bytes and
  // is refused; 112000 needs 504 and fits.
  if (bitrateBps == 0 || bitrateBps % 1000 != 0 || bitrateBps > 320000) return false;
  const int version = shine_check_config(static_cast<int>(rate), static_cast<int>(bitrateBps / 1000));
  if (version < 0) return false;
  const bool mpeg1 = version == MPEG_I;
  const uint64_t granules = mpeg1 ? 2 : 1;
  const uint64_t sideInfo = mpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
  const uint64_t capacity = 4 + sideInfo + granules * channels * 4095 / 8;
  const uint64_t numerator = (mpeg1 ? 144ull : 72ull) * bitrateBps;
  const uint64_t largest = numerator / rate + (numerator % rate != 0 ? 1 : 0);  // with padding
  return largest <= capacity;
}

class Session {
 public:
  // Runs on every return from Convert; the temporary file is removed unless tempPath was cleared
  // after a successful rename.
  ~Session() {
    if (encoder != nullptr) shine_close(encoder);
    if (output != nullptr) std::fclose(output);
    CloseWaveReader(reader);
    if (!tempPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(tempPath, ec);
    }
  }
  WaveReader reader;
  shine_t encoder = nullptr;
  std::FILE* output = nullptr;
  std::string tempPath;

};

int Convert(const char* source, const char* destination, uint32_t bitrateBps) {
  Session s;
  const int open = OpenSource(source, s.reader);
  if (open != kOk) return open;
  const WaveFormat format = s.reader.format;
  if (!BitrateFits(format.samplesPerSec, format.channels, bitrateBps)) return kBitrateNotSupported;

  // The new file beside the destination.
  std::error_code ec;
  if (destination == nullptr || *destination == 0) return kCannotCreateOutput;
  const std::filesystem::path destPath(destination);
  // A directory destination is refused here, before any temporary file is made.
  if (std::filesystem::is_directory(destPath, ec)) return kCannotCreateOutput;
  const auto folder = destPath.has_parent_path() ? destPath.parent_path() : std::filesystem::path(".");
  s.tempPath = CreateTempFile(folder.string(), kTempPrefixEditor);
  if (s.tempPath.empty()) return kCannotCreateOutput;
  s.output = std::fopen(s.tempPath.c_str(), "wb");
  if (s.output == nullptr) return kCannotCreateOutput;

  shine_config_t config;
  shine_set_config_mpeg_defaults(&config.mpeg);
  config.wave.channels = format.channels == 1 ? PCM_MONO : PCM_STEREO;
  config.wave.samplerate = static_cast<int>(format.samplesPerSec);
  config.mpeg.mode = format.channels == 1 ? MONO : STEREO;
  config.mpeg.bitr = static_cast<int>(bitrateBps / 1000);
  config.mpeg.emph = NONE;
  config.mpeg.copyright = 0;
  config.mpeg.original = 1;
  s.encoder = shine_initialise(&config);
  if (s.encoder == nullptr) return kCodecInitFailed;

  const int perPass = shine_samples_per_pass(s.encoder);
  if (perPass <= 0 || perPass > SHINE_MAX_SAMPLES) return kCodecInitFailed;
  const uint32_t channels = format.channels;
  // For stereo each pass is perPass interleaved sample pairs, so the PCM buffer holds perPass
  // times channels values.
  const uint32_t passSamples = static_cast<uint32_t>(perPass) * channels;  // 16-bit samples per pass
  const uint32_t passBytes = static_cast<uint32_t>(perPass) * format.blockAlign;  // source bytes per pass
  const uint32_t dataSize = s.reader.dataSize;

  std::vector<uint8_t> bytes(passBytes);
  std::vector<int16_t> pcm(passSamples);
  Mp3FrameWriter frames(s.output);
  uint32_t done = 0;
  while (done < dataSize) {
    // A stop is noticed at the start of each pass; the Session destructor then deletes the
    // temporary file.
    if (g_slot.StopRequested()) return kCancelled;
    const uint32_t want = std::min(passBytes, dataSize - done);
    uint32_t got = 0;
    if (ReadWaveData(s.reader, done, want, got, bytes.data()) != kWaveOk || got != want) return kReadFailed;
    // The last pass is completed with silence.
    std::fill(pcm.begin(), pcm.end(), int16_t{0});
    if (format.bitsPerSample == 8) {
      // Unsigned 8-bit samples are centred and scaled: byte 0 becomes -32768, 128 becomes 0 and
      // 255 becomes 32512.
      for (uint32_t i = 0; i < got; ++i) pcm[i] = static_cast<int16_t>(bytes[i] * 256 - 32768);
    } else {
      // Each signed 16-bit sample is formed from two little-endian bytes; an odd trailing byte
      // would be ignored.
      for (uint32_t i = 0; i + 1 < got; i += 2)
        pcm[i / 2] = static_cast<int16_t>(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    int written = 0;
    const unsigned char* mp3 = shine_encode_buffer_interleaved(s.encoder, pcm.data(), &written);
    // The writer fails either on a write error or on bytes that do not parse as frames; ferror
    // tells the two apart.
    if (!frames.Add(mp3, written)) return std::ferror(s.output) ? kWriteFailed : kBadStream;
    done += got;
    // For example, 22050 of 44100 bytes done gives 50; the cap keeps the value within 0..100.
    const int percent = static_cast<int>(std::lround(static_cast<double>(done) / dataSize * 100.0));
    g_slot.SetPercent(std::min(percent, 100));
  }
  // The encoder's delay holds the end of the sound in the following frames: two passes of
  // silence carry it out, and only the last, incomplete frame is dropped.
  std::fill(pcm.begin(), pcm.end(), int16_t{0});
  for (int i = 0; i < 2; ++i) {
    int written = 0;
    const unsigned char* mp3 = shine_encode_buffer_interleaved(s.encoder, pcm.data(), &written);
    if (!frames.Add(mp3, written)) return std::ferror(s.output) ? kWriteFailed : kBadStream;
  }
  int written = 0;
  const unsigned char* mp3 = shine_flush(s.encoder, &written);
  if (!frames.Add(mp3, written)) return std::ferror(s.output) ? kWriteFailed : kBadStream;
  const bool closed = std::fclose(s.output) == 0;
  // The pointer is nulled before the check so the destructor does not close the stream a second
  // time.
  s.output = nullptr;
  if (!closed) return kWriteFailed;
  // A failure to set permissions is ignored, since the rename below overwrites ec.
  std::filesystem::permissions(s.tempPath,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                               ec);
  std::filesystem::rename(s.tempPath, destPath, ec);
  if (ec) return kWriteFailed;
  // Cleared so the destructor does not delete the file now at the destination.
  s.tempPath.clear();
  g_slot.SetPercent(100);
  return kOk;
}

}  // namespace

int IsValidMP3CodecFound(const char* source) {
  try {
    // The encoder counts as usable when it accepts 44100 Hz at 128 kbit/s.
    if (shine_check_config(44100, 128) < 0) return kNoCodec;
    WaveReader reader;
    const int code = OpenSource(source, reader);
    CloseWaveReader(reader);
    return code;
  } catch (...) {
    return kOutOfMemory;
  }
}

int IsBitrateSupported(const char* source, uint32_t bitrateBps, int* supported) {
  try {
    if (supported != nullptr) *supported = 0;
    WaveReader reader;
    const int code = OpenSource(source, reader);
    const WaveFormat format = reader.format;
    CloseWaveReader(reader);
    if (code != kOk) return code;
    if (supported != nullptr) *supported = BitrateFits(format.samplesPerSec, format.channels, bitrateBps) ? 1 : 0;
    return kOk;
  } catch (...) {
    return kOutOfMemory;
  }
}

int ConvertWaveFileToMp3(const char* source, const char* destination, uint32_t bitrateBps) {
  return g_slot.Run([&] { return Convert(source, destination, bitrateBps); }, kBusy, kOutOfMemory, kWriteFailed);
}

int GetStatusWavToMP3() { return g_slot.Percent(); }

void StopConversionWavToMP3() { g_slot.RequestStop(); }

}  // namespace arl::wavmp3
