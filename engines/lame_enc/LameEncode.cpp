#include "LameEncode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "LameBitrates.h"
#include "TempFiles.h"
#include "WaveFile.h"

namespace arl {

namespace {

// Owns everything an encoding holds open, so every way out releases it the same way.
class EncodeSession {
 public:
  explicit EncodeSession(const LameEncApi& api) : api_(api) {}
  ~EncodeSession() {
    if (stream_ != 0) api_.beCloseStream(stream_);
    if (output_ != nullptr) std::fclose(output_);
    CloseWaveReader(reader_);
    if (!tempPath_.empty()) {
      std::error_code ec;
      std::filesystem::remove(tempPath_, ec);
    }
  }
  EncodeSession(const EncodeSession&) = delete;
  EncodeSession& operator=(const EncodeSession&) = delete;

  WaveReader reader_;
  HBE_STREAM stream_ = 0;
  std::FILE* output_ = nullptr;
  std::string tempPath_;  // removed unless committed

  bool Write(const uint8_t* bytes, uint32_t count) {
    return count == 0 || std::fwrite(bytes, 1, count, output_) == count;
  }
  bool CloseOutput() {
    const bool ok = std::fclose(output_) == 0;
    output_ = nullptr;
    return ok;
  }
  bool Commit(const std::string& destination) {
    std::error_code ec;
    std::filesystem::rename(tempPath_, destination, ec);
    if (ec) return false;
    tempPath_.clear();
    return true;
  }

 private:
  const LameEncApi& api_;
};

}  // namespace

int LameEncodeFile(const LameEncApi* api, const std::string& source, const std::string& destination, int bitrateKbps,
                   LameEncodeControl& control) {
  try {
    // The stop flag is the caller's: it clears it before starting the worker, so a stop asked
    // for before this line runs is not lost.
    control.percent = 0;
    if (api == nullptr) return kLameNotLoaded;
    EncodeSession session(*api);

    // 1. The new MP3 file, beside the destination.
    std::error_code ec;
    const std::filesystem::path destPath(destination);
    if (destination.empty() || std::filesystem::is_directory(destPath, ec)) return kLameDestinationBusy;
    const std::filesystem::path folder = destPath.has_parent_path() ? destPath.parent_path() : std::filesystem::path(".");
    session.tempPath_ = CreateTempFile(folder.string(), kTempPrefixEditor);
    if (session.tempPath_.empty()) return kLameDestinationBusy;
    session.output_ = std::fopen(session.tempPath_.c_str(), "wb");
    if (session.output_ == nullptr) return kLameDestinationBusy;

    // 2. The source: an existing PCM WAV file of 8 or 16 bits, mono or stereo.
    if (!std::filesystem::exists(std::filesystem::path(source), ec)) return kLameSourceMissing;
    // A WAV whose data chunk is empty (a new file never recorded into) encodes as no chunks.
    WaveFormat format;
    const int opened = OpenWaveForReading(source, session.reader_);
    if (opened == kWaveOk) {
      format = session.reader_.format;
    } else if (opened != kWaveEmptyData || ProbeWaveFormat(source, format) != kWaveEmptyData) {
      return kLameNotWave;
    }
    if (format.formatTag != 1 || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        (format.channels != 1 && format.channels != 2) ||
        format.blockAlign != format.channels * (format.bitsPerSample / 8))
      return kLameNotWave;

    // 3. Low sample rates cannot carry the high bitrates.
    if (format.samplesPerSec >= 8000 && format.samplesPerSec <= 22050 && bitrateKbps > 160) return kLameBitrateTooHigh;

    // 4. The amount to encode.
    const uint32_t dataSize = session.reader_.dataSize;

    // 5. The encoder stream.
    const BE_CONFIG config = MakeLameConfig(format.samplesPerSec, format.channels, bitrateKbps);
    uint32_t samplesPerChunk = 0, outputSize = 0;
    if (api->beInitStream(&config, &samplesPerChunk, &outputSize, &session.stream_) != BE_ERR_SUCCESSFUL ||
        samplesPerChunk == 0 || outputSize == 0)
      return kLameInitFailed;
    std::vector<uint8_t> output(outputSize);

    // 6. The sample buffers: one chunk of source bytes and the same chunk as 16-bit samples
    //    (an 8-bit chunk of n bytes widens to n samples, a 16-bit one holds n / 2).
    const uint32_t chunkBytes = samplesPerChunk * format.blockAlign;
    std::vector<uint8_t> bytes(format.bitsPerSample == 8 ? chunkBytes : 0);
    std::vector<int16_t> pcm(static_cast<size_t>(samplesPerChunk) * format.channels);

    // 7. The chunks.
    uint32_t done = 0;
    while (done < dataSize) {
      const uint32_t want = std::min(chunkBytes, dataSize - done);
      uint32_t got = 0;
      void* target = format.bitsPerSample == 8 ? static_cast<void*>(bytes.data()) : static_cast<void*>(pcm.data());
      if (ReadWaveData(session.reader_, done, want, got, target) != kWaveOk || got != want) return kLameReadFailed;
      uint32_t sampleCount = got / 2;
      if (format.bitsPerSample == 8) {
        for (uint32_t i = 0; i < got; ++i) pcm[i] = static_cast<int16_t>(bytes[i] * 256 - 32768);
        sampleCount = got;
      }
      uint32_t written = 0;
      if (api->beEncodeChunk(session.stream_, sampleCount, pcm.data(), output.data(), &written) != BE_ERR_SUCCESSFUL ||
          written > outputSize || !session.Write(output.data(), written))
        return kLameEncodeFailed;
      done += got;
      const auto percent = static_cast<int32_t>(std::lround(static_cast<double>(done) / dataSize * 100.0));
      if (percent > control.percent.load()) control.percent = percent;
      if (control.stop.load()) return kLameStopped;
    }

    // 8. The rest of the encoder's output, the info frame, and the finished file in place.
    CloseWaveReader(session.reader_);
    uint32_t written = 0;
    if (api->beDeinitStream(session.stream_, output.data(), &written) != BE_ERR_SUCCESSFUL || written > outputSize ||
        !session.Write(output.data(), written))
      return kLameEncodeFailed;
    if (!session.CloseOutput()) return kLameEncodeFailed;
    if (api->beWriteInfoTag(session.stream_, session.tempPath_.c_str()) != BE_ERR_SUCCESSFUL) return kLameEncodeFailed;
    api->beCloseStream(session.stream_);
    session.stream_ = 0;
    std::filesystem::permissions(session.tempPath_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ec);
    if (!session.Commit(destination)) return kLameEncodeFailed;
    control.percent = 100;
    return kLameEncodeOk;
  } catch (const std::bad_alloc&) {
    return kLameNoMemory;
  } catch (...) {
    return kLameEncodeFailed;
  }
}

}  // namespace arl
