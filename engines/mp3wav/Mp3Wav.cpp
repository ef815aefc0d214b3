/*
 * Decodes MP3 files into 16-bit PCM WAV files through libmpg123 and answers smaller questions
 * about them: whether one decodes, its bitrate and its length. A Decoder opens one file and fixes
 * the output format. Convert pulls blocks from the Decoder into a WAV writer on a temporary file
 * in the destination folder, and an Output removes that file unless the final rename succeeds.
 * g_slot runs one conversion at a time and carries the stop request and the percent that GetStatus
 * polls. The query functions each open their own Decoder and do not use g_slot.
 */
#include "Mp3Wav.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "DiskSpace.h"
#include "TempFiles.h"
#include "ConversionSlot.h"
#include "WaveFile.h"

namespace arl::mp3wav {

namespace {

// The one conversion this process runs at a time.
ConversionSlot g_slot;

// mpg123_init runs once, on the first call, through the static's initialisation; a failure is
// remembered and never retried, so every later caller sees the same answer.
bool LibraryReady() {
  static const bool ready = [] { return mpg123_init() == MPG123_OK; }();
  return ready;
}

// An open decoder on one file; closed and deleted on destruction.
class Decoder {
 public:
  Decoder() = default;
  // The handle is closed only if mpg123_open succeeded, but it is deleted whenever mpg123_new
  // created it, so a failure at any step of Open is cleaned up here.
  ~Decoder() {
    if (handle_ != nullptr) {
      if (open_) mpg123_close(handle_);
      mpg123_delete(handle_);
    }
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // 0, 405, 411, 407 or 429; on 0 the output format is known.
  int Open(const char* path) {
    // The path is checked before the library is touched. The file size kept here drives the
    // progress percent and the variable-bitrate average.
    if (path == nullptr || *path == 0) return kCannotOpenInput;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return kCannotOpenInput;
    fileSize_ = std::filesystem::file_size(std::filesystem::path(path), ec);
    if (ec) return kCannotOpenInput;
    if (!LibraryReady()) return kDecoderInitFailed;
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (handle_ == nullptr) return kDecoderInitFailed;
    // MPG123_QUIET keeps the library from printing. mpg123_format_none clears every accepted
    // format, so the loop below leaves signed 16-bit as the only encoding allowed at each rate.
    if (mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_format_none(handle_) != MPG123_OK)
      return kConfigureFailed;
    // 16-bit output at the file's own rate and channel count: no resampling, no mixing.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
      if (mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return kConfigureFailed;
    if (mpg123_open(handle_, path) != MPG123_OK) return kCannotOpenInput;
    open_ = true;
    int encoding = 0;
    // getformat after opening reports the first frame's format; anything other than signed 16-bit
    // mono or stereo at a positive rate is answered as kBadInput.
    if (mpg123_getformat(handle_, &rate_, &channels_, &encoding) != MPG123_OK || rate_ <= 0 ||
        (channels_ != 1 && channels_ != 2) || encoding != MPG123_ENC_SIGNED_16)
      return kBadInput;
    return kOk;
  }

  mpg123_handle* handle() const { return handle_; }
  long rate() const { return rate_; }
  int channels() const { return channels_; }
  uintmax_t fileSize() const { return fileSize_; }

  // Exact length in sample frames after reading every frame header (gapless-trimmed); -1 when
  // unknown.
  off_t ScannedLength() {
    // mpg123_scan reads every frame header of the whole file, so this is slow on long files;
    // callers use it only for the bitrate and the length queries.
    if (mpg123_scan(handle_) != MPG123_OK) return -1;
    return mpg123_length(handle_);
  }

 private:
  mpg123_handle* handle_ = nullptr;
  bool open_ = false;
  long rate_ = 0;
  int channels_ = 0;
  uintmax_t fileSize_ = 0;
};

class Output {
 public:
  ~Output() {
    if (writer != nullptr) FinishWaveFile(writer);
    if (!tempPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(tempPath, ec);
    }
  }
  WaveWriteHandle writer = nullptr;
  std::string tempPath;
};

int Convert(const char* mp3Path, const char* wavPath) {
  Decoder decoder;
  const int opened = decoder.Open(mp3Path);
  if (opened != kOk) return opened;
  mpg123_handle* mh = decoder.handle();
  // Two bytes per 16-bit sample times the channel count: stereo gives 4 bytes per frame.
  const uint32_t blockAlign = static_cast<uint32_t>(decoder.channels()) * 2;

  // The destination is checked only after the input opens, so a bad MP3 is reported ahead of a bad
  // output path.
  if (wavPath == nullptr || *wavPath == 0) return kCannotCreateOutput;
  std::error_code ec;
  const std::filesystem::path destPath(wavPath);
  if (std::filesystem::is_directory(destPath, ec)) return kCannotCreateOutput;
  const auto folder = destPath.has_parent_path() ? destPath.parent_path() : std::filesystem::path(".");

  // The decoded size, as far as the file tells it without decoding, must fit on the drive.
  const off_t estimate = mpg123_length(mh);
  // Before a scan, mpg123_length is the library's estimate, and zero or less means unknown, which
  // skips both checks. For example, 7,938,000 stereo frames need 31,752,000 bytes. The 64 bytes
  // kept below the 32-bit limit leave room for the WAV header, and an empty answer from
  // FreeDiskSpace skips the space check.
  if (estimate > 0) {
    const uint64_t bytes = static_cast<uint64_t>(estimate) * blockAlign;
    if (bytes > 0xFFFFFFFFull - 64) return kTooLong;
    const auto space = FreeDiskSpace(folder.string());
    if (space && *space < bytes) return kNoSpace;
  }

  // Output is declared after decoder, so it is destroyed first: every early return below finishes
  // the writer and deletes the temporary file, which leaves wavPath untouched.
  Output out;
  out.tempPath = CreateTempFile(folder.string(), kTempPrefixEditor);
  if (out.tempPath.empty()) return kCannotCreateOutput;
  out.writer = CreateWaveFile(out.tempPath, static_cast<uint32_t>(decoder.rate()), 16,
                              static_cast<uint16_t>(decoder.channels()));
  if (out.writer == nullptr) return kCannotCreateOutput;

  std::vector<unsigned char> buffer(kWaveBlockBytes);
  uint64_t total = 0;
  // The size is at least 1, so an empty file cannot divide by zero in the percent below.
  const double size = static_cast<double>(std::max<uintmax_t>(decoder.fileSize(), 1));
  for (;;) {
    // The stop request is looked at once per block, so a cancel takes effect after the block being
    // decoded.
    if (g_slot.StopRequested()) return kCancelled;
    size_t got = 0;
    const int result = mpg123_read(mh, buffer.data(), buffer.size(), &got);
    // A format notice is accepted only when it repeats the rate and channel count the WAV header
    // was written with; decoding then continues with the same loop.
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      // A WAV file holds one format; a stream that changes it part-way is not one file.
      if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate != decoder.rate() ||
          channels != decoder.channels())
        return kBadInput;
    } else if (result != MPG123_OK && result != MPG123_DONE) {
      return kBadInput;
    }
    if (got > 0) {
      total += got;
      // total counts decoded bytes against the same limit as the estimate, because the estimate
      // can be missing or low.
      if (total > 0xFFFFFFFFull - 64) return kTooLong;
      if (!WriteWaveData(out.writer, buffer.data(), static_cast<uint32_t>(got))) return kWriteFailed;
    }
    const off_t position = mpg123_tell_stream(mh);
    // Progress is the stream position over the file size, held at 99 until the rename; position
    // 500,000 of a 2,000,000-byte file gives 25.
    if (position > 0) g_slot.SetPercent(std::min(99, static_cast<int>(static_cast<double>(position) / size * 100.0)));
    if (result == MPG123_DONE) break;
  }
  // The writer is cleared after finishing so that Output's destructor does not finish it a second
  // time.
  if (!FinishWaveFile(out.writer)) return kCloseFailed;
  out.writer = nullptr;
  // The complete file replaces wavPath only here. Clearing tempPath afterwards stops Output from
  // deleting what is now the destination.
  std::filesystem::rename(out.tempPath, destPath, ec);
  if (ec) return kWriteFailed;
  out.tempPath.clear();
  g_slot.SetPercent(100);
  return kOk;
}

}  // namespace

int ConvertMP3FileIntoWave(const char* mp3Path, const char* wavPath) {
  // Convert runs inside g_slot.Run, which is handed kBusy, kOutOfMemory and kWriteFailed as the
  // codes for its own outcomes.
  return g_slot.Run([&] { return Convert(mp3Path, wavPath); }, kBusy, kOutOfMemory, kWriteFailed);
}

int GetStatus() { return g_slot.Percent(); }

void StopConversion() { g_slot.RequestStop(); }

// Any nonzero code from CheckMp3File, including a decoder that cannot be set up, reads as 0.
int IsConversionPossible(const char* mp3Path) { return CheckMp3File(mp3Path) == kOk ? 1 : 0; }

// Exceptions from the Decoder, such as allocation failures, become result codes here, so nothing
// leaves these functions by throwing.
int CheckMp3File(const char* mp3Path) {
  try {
    Decoder decoder;
    return decoder.Open(mp3Path);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  } catch (...) {
    return kDecoderInitFailed;
  }
}

int GetBitRateOfMp3File(const char* mp3Path) {
  try {
    Decoder decoder;
    if (decoder.Open(mp3Path) != kOk) return 0;
    mpg123_frameinfo info{};
    if (mpg123_info(decoder.handle(), &info) != MPG123_OK) return 0;
    // A constant-bitrate file answers with its frame bitrate, and an average-bitrate file with its
    // stated average; only other files are scanned.
    if (info.vbr == MPG123_CBR) return info.bitrate;
    if (info.vbr == MPG123_ABR && info.abr_rate > 0) return info.abr_rate;
    // Variable bitrate: the average over the playing time.
    const off_t frames = decoder.ScannedLength();
    if (frames <= 0) return info.bitrate;
    const double seconds = static_cast<double>(frames) / static_cast<double>(decoder.rate());
    // The average is file bytes times 8 over the seconds of audio, in kbit/s, and the byte count
    // includes any tags: 4,000,000 bytes over 200 s gives 160.
    return static_cast<int>(std::lround(static_cast<double>(decoder.fileSize()) * 8.0 / seconds / 1000.0));
  } catch (...) {
    return 0;
  }
}

uint32_t GetLengthOfMp3File(const char* mp3Path) {
  try {
    Decoder decoder;
    if (decoder.Open(mp3Path) != kOk) return 0;
    const off_t frames = decoder.ScannedLength();
    if (frames <= 0) return 0;
    // Frames times 1000 over the rate, rounded: 441,000 frames at 44,100 Hz give 10,000 ms. Longer
    // results saturate at 0xFFFFFFFF.
    const double ms = std::round(static_cast<double>(frames) * 1000.0 / static_cast<double>(decoder.rate()));
    return ms >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
  } catch (...) {
    return 0;
  }
}

// This reflects only whether mpg123_init succeeded; no decoder is created.
int IsMP3CodecFound() { return LibraryReady() ? 1 : 0; }

}  // namespace arl::mp3wav
