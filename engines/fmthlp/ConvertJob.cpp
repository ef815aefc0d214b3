/*
 * Converts one PCM WAV file into another. Prepare checks the names, the target and the source,
 * computes the exact output length and creates the destination. Run calls Convert, closes the
 * reader, finishes the writer and removes the destination on any failure. Convert reads the source
 * block by block, decodes it to float, mixes the channels, resamples with libsoxr when the rates
 * differ, and encodes with optional TPDF dither; the result is cut or padded to exactly
 * targetFrames_. Progress and cancel pass through the ConvertControl atomics, which are checked
 * once per block. If a prepared job is never run, the destructor removes its destination.
 */
#include "ConvertJob.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <type_traits>
#include <vector>

#include "FmtHlpCodes.h"

namespace arl::fmthlp {

namespace {

// Added to the data size both in the 4 GB limit and in the free-space check.
constexpr uint64_t kWaveHeaderBytes = 46;  // RIFF + 18-byte fmt + data headers of our writer

// 8-bit samples are unsigned around 128 (0 → -1.0, 255 → 0.9921875); 16-bit samples are signed
// little-endian divided by 32768.
void Decode(const uint8_t* in, uint16_t bits, std::size_t samples, float* out) {
  if (bits == 8) {
    for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<float>(static_cast<int>(in[i]) - 128) / 128.0f;
    return;
  }
  for (std::size_t i = 0; i < samples; ++i)
    out[i] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8))) / 32768.0f;
}

// TPDF dither of one step peak to peak on either side, from a small fixed-seed generator.
class Tpdf {
 public:
  // Two uniforms in [0,1) minus 1 give a triangular value in [-1,1): at most one output step
  // either way.
  float Next() { return Uniform() + Uniform() - 1.0f; }

 private:
  // A xorshift32 step; its top 24 bits divided by 2^24 give a value in [0,1).
  float Uniform() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }
  // The seed is fixed and a Tpdf is made per Convert, so the same input always gives the same
  // dithered bytes.
  uint32_t state_ = 0x9E3779B9u;
};

void Encode(const float* in, std::size_t samples, uint16_t bits, Tpdf* dither, uint8_t* out) {
  const float scale = bits == 8 ? 128.0f : 32768.0f;
  const float lo = -scale, hi = scale - 1.0f;
  for (std::size_t i = 0; i < samples; ++i) {
    float v = in[i] * scale;
    if (dither) v += dither->Next();
    // For example 2.5 becomes 3, and -2.5 becomes floor(-2.0) = -2.
    v = std::clamp(std::floor(v + 0.5f), lo, hi);  // halves round up
    if (bits == 8) {
      out[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
    } else {
      const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
      out[2 * i] = static_cast<uint8_t>(s & 0xFF);
      out[2 * i + 1] = static_cast<uint8_t>(s >> 8);
    }
  }
}

struct SoxrDeleter {
  void operator()(soxr_t s) const { soxr_delete(s); }
};

// Any quality from 4 up chooses very high quality; ReadRecord rejects values above 4.
unsigned long Recipe(uint32_t quality) {
  switch (quality) {
    case 0: return SOXR_QQ;
    case 1: return SOXR_LQ;
    case 2: return SOXR_MQ;
    case 3: return SOXR_HQ;
    default: return SOXR_VHQ;
  }
}

}  // namespace

// Adding `from` to twice the product and dividing by twice `from` gives floor(frames × to / from +
// ½). For 3 frames from 2 to 1: (6 + 2) / 4 = 2; for 5 frames from 4 to 1: (10 + 4) / 8 = 1.
uint64_t ConvertedFrames(uint64_t frames, uint32_t from, uint32_t to) {
  // A WAV file holds under 2^32 frames and rates stay under 2^20: no overflow in 64 bits.
  return (frames * to * 2 + from) / (uint64_t{from} * 2);
}

// writer_ is still set only when a job was prepared and never run, so only its partial destination
// is removed; Run clears writer_ and keeps a finished result.
ConvertJob::~ConvertJob() {
  CloseWaveReader(reader_);
  if (writer_) {
    FinishWaveFile(writer_);
    std::remove(destination_.c_str());
  }
}

int ConvertJob::Prepare(const char* source, const char* destination, const ConvertFormat& target) {
  if (!source || !*source) return kNoSourceName;
  if (!destination || !*destination) return kNoDestinationName;
  if (!IsSupportedTarget(target.format)) return kTargetNotSupported;
  std::error_code ec;
  // Comparing the strings catches identical names; `equivalent` catches two spellings of one
  // existing file, and it returns false when the destination does not exist yet.
  if (std::string(source) == destination || std::filesystem::equivalent(source, destination, ec)) return kSameFile;
  target_ = target;
  const int rc = OpenWaveForReading(source, reader_);
  if (rc != kWaveOk) {
    switch (rc) {
      case kWaveCannotOpen: {
        // The reader also says "cannot open" for a format block it cannot use.
        std::FILE* f = std::fopen(source, "rb");
        if (!f) return kSourceCannotOpen;
        std::fclose(f);
        return kSourceNotWave;
      }
      case kWaveEmptyData: return kSourceEmpty;
      case kWaveNotPcm: return kSourceNotSupported;
      default: return kSourceNotWave;
    }
  }
  const WaveFormat& in = reader_.format;
  // blockAlign must be exactly one frame (4 for 16-bit stereo), so that dividing by it counts
  // whole frames.
  if ((in.bitsPerSample != 8 && in.bitsPerSample != 16) || (in.channels != 1 && in.channels != 2) ||
      in.samplesPerSec == 0 || in.blockAlign != in.channels * in.bitsPerSample / 8)
    return kSourceNotSupported;
  // A trailing partial frame is dropped: 10 data bytes with blockAlign 4 make 2 frames.
  sourceFrames_ = reader_.dataSize / in.blockAlign;
  if (sourceFrames_ == 0) return kSourceEmpty;
  targetFrames_ = ConvertedFrames(sourceFrames_, in.samplesPerSec, target_.format.samplesPerSec);
  const uint64_t bytes = targetFrames_ * target_.format.blockAlign;
  // The data plus the header must fit the 32-bit RIFF sizes.
  if (targetFrames_ == 0 || bytes + kWaveHeaderBytes > 0xFFFFFFFFull) return kResultTooLarge;
  const auto folder = std::filesystem::absolute(destination, ec).parent_path();
  const auto space = std::filesystem::space(folder, ec);
  // When free space cannot be queried, the check is skipped and the write path reports any
  // shortage.
  if (!ec && space.available < bytes + kWaveHeaderBytes) return kNoSpaceForResult;
  writer_ = CreateWaveFile(destination, target_.format.samplesPerSec, target_.format.bitsPerSample,
                           target_.format.channels);
  if (!writer_) {
    // Clears anything a failed create may have left behind.
    std::remove(destination);
    return kDestinationCannotCreate;
  }
  destination_ = destination;
  return kOk;
}

int ConvertJob::WriteFailureCode() const {
  std::error_code ec;
  const auto folder = std::filesystem::absolute(destination_, ec).parent_path();
  const auto space = std::filesystem::space(folder, ec);
  // Under 64 KiB free counts as a full disk; when the query fails, the code is the plain write
  // failure.
  return !ec && space.available < 65536 ? kDiskFull : kWriteFailed;
}

int ConvertJob::Run(ConvertControl& control) {
  // Without a successful Prepare, or on a second Run, writer_ is null.
  if (!writer_) return kInvalidArgument;
  int rc = kOk;
  try {
    rc = Convert(control);
  } catch (const std::bad_alloc&) {
    rc = kNoMemory;
  }
  CloseWaveReader(reader_);
  if (rc == kOk) {
    // A failed finish turns success into kFinishFailed, and the file is then removed below.
    if (!FinishWaveFile(writer_)) rc = kFinishFailed;
  } else if (writer_) {
    FinishWaveFile(writer_);
  }
  // Cleared so that the destructor does not remove a finished result.
  writer_ = nullptr;
  if (rc != kOk) std::remove(destination_.c_str());
  else control.progress = 100;
  return rc;
}

int ConvertJob::Convert(ConvertControl& control) {
  const WaveFormat in = reader_.format;
  const WaveFormat out = target_.format;
  const std::size_t inCh = in.channels, outCh = out.channels;
  const bool resample = in.samplesPerSec != out.samplesPerSec;
  // Only when bits drop (16 → 8); 8 → 16 never gets dither, whatever the option says.
  const bool dither = target_.dither == 1 && out.bitsPerSample < in.bitsPerSample;
  std::unique_ptr<std::remove_pointer_t<soxr_t>, SoxrDeleter> soxr;
  if (resample) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(Recipe(target_.quality), 0);
    // Channels are mixed before resampling, so libsoxr works on the output channel count; 2 → 1
    // resamples one channel.
    soxr.reset(soxr_create(in.samplesPerSec, out.samplesPerSec, static_cast<unsigned>(outCh), &error, &io, &quality,
                           nullptr));
    if (!soxr || error) return kResamplerCreate;
  }
  // The block is rounded down to whole input frames, so a read never splits a frame.
  const uint32_t blockBytes = (kWaveBlockBytes / in.blockAlign) * in.blockAlign;
  const std::size_t blockFrames = blockBytes / in.blockAlign;
  const double ratio = static_cast<double>(out.samplesPerSec) / in.samplesPerSec;
  // One block's output at the rate ratio plus 256 frames of slack for output the resampler held
  // back; for 1000 frames at 44100 → 48000 that is ceil(1088.4) + 256 = 1345.
  const std::size_t outCap = static_cast<std::size_t>(std::ceil(static_cast<double>(blockFrames) * ratio)) + 256;
  // Sized for 2 bytes per sample, the largest output depth.
  std::vector<uint8_t> raw(blockBytes), encoded(outCap * outCh * 2);
  std::vector<float> decoded(blockFrames * inCh), mixed(blockFrames * outCh), resampled(outCap * outCh);
  Tpdf tpdf;
  uint64_t written = 0;

  auto emit = [&](const float* samples, std::size_t frames) -> int {
    // Output is cut at targetFrames_, so extra resampler output past the exact length is dropped,
    // and later calls write nothing.
    frames = static_cast<std::size_t>(std::min<uint64_t>(frames, targetFrames_ - written));
    if (frames == 0) return kOk;
    Encode(samples, frames * outCh, out.bitsPerSample, dither ? &tpdf : nullptr, encoded.data());
    if (!WriteWaveData(writer_, encoded.data(), static_cast<uint32_t>(frames * out.blockAlign))) return WriteFailureCode();
    written += frames;
    return kOk;
  };

  uint64_t readFrames = 0;
  while (readFrames < sourceFrames_) {
    // Cancel is checked once per block, so it takes effect after the block in progress.
    if (control.cancel.load()) return kCancelled;
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(blockFrames, sourceFrames_ - readFrames) * in.blockAlign);
    uint32_t got = 0;
    // Reads at an absolute byte offset; because the data is under 4 GB, the offset fits in 32
    // bits.
    const int rc = ReadWaveData(reader_, static_cast<uint32_t>(readFrames * in.blockAlign), want, got, raw.data());
    // When the file holds fewer bytes than its data header claims, the result is kSourceEndedEarly
    // rather than a short output.
    if (rc == kWaveReadNothing || (rc == kWaveOk && got == 0)) return kSourceEndedEarly;
    if (rc != kWaveOk) return kReadFailed;
    const std::size_t frames = got / in.blockAlign;
    if (frames == 0) return kSourceEndedEarly;
    Decode(raw.data(), in.bitsPerSample, frames * inCh, decoded.data());
    for (std::size_t i = 0; i < frames; ++i) {
      // Same count copies the samples, 2 → 1 averages left and right, and 1 → 2 duplicates the
      // mono sample.
      if (inCh == outCh) {
        for (std::size_t c = 0; c < outCh; ++c) mixed[i * outCh + c] = decoded[i * inCh + c];
      } else if (outCh == 1) {
        mixed[i] = 0.5f * (decoded[2 * i] + decoded[2 * i + 1]);
      } else {
        mixed[2 * i] = mixed[2 * i + 1] = decoded[i];
      }
    }
    readFrames += frames;
    if (!resample) {
      if (const int w = emit(mixed.data(), frames); w != kOk) return w;
    } else {
      std::size_t used = 0;
      // With its output bounded by outCap, libsoxr may take only part of the block per call, so
      // the loop runs until every frame is used and emits each chunk.
      while (used < frames) {
        size_t idone = 0, odone = 0;
        if (soxr_process(soxr.get(), mixed.data() + used * outCh, frames - used, &idone, resampled.data(), outCap,
                         &odone))
          return kResamplerFailed;
        used += idone;
        if (const int w = emit(resampled.data(), odone); w != kOk) return w;
        // A call that neither consumes nor produces anything would loop forever, so it counts as a
        // failure.
        if (idone == 0 && odone == 0) return kResamplerFailed;
      }
    }
    // Half the frames read gives 50; the value stays at 99 until Run reports the end.
    control.progress = static_cast<int>(std::min<uint64_t>(99, readFrames * 100 / sourceFrames_));
  }
  if (resample) {
    for (;;) {
      if (control.cancel.load()) return kCancelled;
      size_t odone = 0;
      // With no input, libsoxr knows the input has ended and returns the output it still holds,
      // until a call yields none.
      if (soxr_process(soxr.get(), nullptr, 0, nullptr, resampled.data(), outCap, &odone)) return kResamplerFailed;
      if (odone == 0) break;
      if (const int w = emit(resampled.data(), odone); w != kOk) return w;
    }
  }
  // The resampler may end a frame short of the exact length: complete it with silence.
  std::fill(resampled.begin(), resampled.end(), 0.0f);
  // Each pass writes min(outCap, frames still missing) frames of zeros.
  while (written < targetFrames_)
    if (const int w = emit(resampled.data(), outCap); w != kOk) return w;
  return kOk;
}

}  // namespace arl::fmthlp
