// Runs on a libsox effect chain.
#include "SoxRun.h"

#include <algorithm>
#include <cstring>

#include "Pcm.h"

namespace arl::fx {

// The format is kept before Effects runs, because Process takes its sample width and frame size
// from it. A nonzero code from Effects returns at once and the chain stays unopened. A chain that
// libsox refuses becomes ARL_FX_INVALID_PARAM.
int32_t SoxRun::Start(const RunSetup& setup) {
  format_ = setup.format;
  std::vector<SoxEffectStep> effects;
  const int32_t rc = Effects(setup, effects);
  if (rc != ARL_FX_OK) return rc;
  return chain_.Open(effects, format_.nSamplesPerSec, format_.nChannels, format_.wBitsPerSample)
             ? ARL_FX_OK
             : ARL_FX_INVALID_PARAM;
}

int32_t SoxRun::Process(const uint8_t* in, uint32_t inBytes, uint8_t* out, uint32_t outCapacity,
                        uint32_t& outBytes) {
  const int bits = format_.wBitsPerSample;
  const std::size_t sampleBytes = static_cast<std::size_t>(bits / 8);
  produced_.clear();
  if (inBytes > 0) {
    // Only whole frames are counted; bytes of a partial frame are dropped. Example: 10 bytes at
    // nBlockAlign 4 (16-bit stereo) gives 2 frames, which is 4 samples.
    const std::size_t count = inBytes / format_.nBlockAlign * format_.nChannels;
    samples_.resize(count);
    DecodeToSox(in, count, bits, samples_.data());
    chain_.Flow(samples_, produced_);
  } else if (!drained_) {
    chain_.Drain(produced_);
    drained_ = true;
  }
  if (!produced_.empty()) {
    // What was handed out already makes room first.
    if (head_ > 0) {
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    const std::size_t at = queue_.size();
    queue_.resize(at + produced_.size() * sampleBytes);
    EncodeFromSox(produced_.data(), produced_.size(), bits, queue_.data() + at);
  }
  // Whole frames only, and never more than the buffer holds.
  const std::size_t waiting = queue_.size() - head_;
  const std::size_t room = outCapacity - outCapacity % format_.nBlockAlign;
  // Example: capacity 1000 with nBlockAlign 6 gives room 996; 10 bytes waiting gives n = 6.
  const std::size_t n = std::min(room, waiting - waiting % format_.nBlockAlign);
  if (n > 0) std::memcpy(out, queue_.data() + head_, n);
  head_ += n;
  if (head_ == queue_.size()) {
    queue_.clear();
    head_ = 0;
  }
  outBytes = static_cast<uint32_t>(n);
  return ARL_FX_OK;
}

}  // namespace arl::fx
