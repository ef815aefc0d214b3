// Frame-for-frame runs.
#include "SampleRun.h"

#include <cstring>

#include "Pcm.h"
#include "WaveFile.h"

namespace arl::fx {

// If either byte value is nonzero, the host's range is used as given. Otherwise the source's data
// is taken whole, trimmed to whole frames: 1001 bytes with a block alignment of 4 gives 1000.
int32_t SelectionRange(const RunSetup& setup, uint32_t& start, uint32_t& end) {
  if (setup.startBytes != 0 || setup.endBytes != 0) {
    start = setup.startBytes;
    end = setup.endBytes;
    return ARL_FX_OK;
  }
  if (setup.sourcePath.empty()) return ARL_FX_NO_SOURCE;
  WaveReader reader;
  const int rc = OpenWaveForReading(setup.sourcePath, reader);
  // A file that cannot be opened, or has no name, counts as no source. Any other wave error means
  // the data cannot be read as PCM WAV.
  if (rc == kWaveCannotOpen || rc == kWaveNoName) return ARL_FX_NO_SOURCE;
  if (rc != kWaveOk) return ARL_FX_READ_FAILED;
  start = 0;
  end = reader.dataSize - reader.dataSize % setup.format.nBlockAlign;
  CloseWaveReader(reader);
  return ARL_FX_OK;
}

int32_t SampleRun::LoadSelection(const RunSetup& setup) {
  uint32_t start = 0;
  uint32_t end = 0;
  const int32_t rc = SelectionRange(setup, start, end);
  // Updated only on success. For example, 1000 bytes at 4 bytes per frame gives 250 frames.
  if (rc == ARL_FX_OK) selectionFrames_ = (end - start) / setup.format.nBlockAlign;
  return rc;
}

// The format is stored before Prepare, so a derived Prepare can already use format(), channels()
// and bits().
int32_t SampleRun::Start(const RunSetup& setup) {
  format_ = setup.format;
  return Prepare(setup);
}

int32_t SampleRun::Process(const uint8_t* in, uint32_t inBytes, uint8_t* out, uint32_t outCapacity,
                           uint32_t& outBytes) {
  outBytes = 0;
  // Empty input returns with outBytes 0 and never calls Work.
  if (inBytes == 0) return ARL_FX_OK;
  // The output is exactly as long as the input, so the capacity must hold all of it.
  if (inBytes > outCapacity) return ARL_FX_INVALID_PARAM;
  const uint32_t align = format_.nBlockAlign;
  const std::size_t frames = inBytes / align;
  const std::size_t count = frames * static_cast<std::size_t>(format_.nChannels);
  samples_.resize(count);
  DecodePcm(in, count, format_.wBitsPerSample, samples_.data());
  // `done_` gives Work the selection index of the first frame. It advances only after a successful
  // block, so a failed block does not move it.
  const int32_t rc = Work(samples_.data(), frames, done_);
  if (rc != ARL_FX_OK) return rc;
  EncodePcm(samples_.data(), count, format_.wBitsPerSample, out);
  // A trailing part of a frame (never sent by the host) passes unchanged.
  std::memcpy(out + frames * align, in + frames * align, inBytes - frames * align);
  done_ += frames;
  outBytes = inBytes;
  return ARL_FX_OK;
}

}  // namespace arl::fx
