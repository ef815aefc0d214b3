// Runs on a libsox effect chain.
#include "SoxRun.h"

#include <algorithm>

#include "Pcm.h"

namespace arl::fx {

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
  std::vector<int32_t> produced;
  if (inBytes > 0) {
    const std::size_t count = inBytes / format_.nBlockAlign * format_.nChannels;
    std::vector<int32_t> samples(count);
    DecodeToSox(in, count, bits, samples.data());
    chain_.Flow(samples, produced);
  } else if (!drained_) {
    chain_.Drain(produced);
    drained_ = true;
  }
  if (!produced.empty()) {
    std::vector<uint8_t> bytes(produced.size() * sampleBytes);
    EncodeFromSox(produced.data(), produced.size(), bits, bytes.data());
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
  }
  // Whole frames only, and never more than the buffer holds.
  const std::size_t room = outCapacity - outCapacity % format_.nBlockAlign;
  const std::size_t n = std::min(room, queue_.size() - queue_.size() % format_.nBlockAlign);
  std::copy_n(queue_.begin(), n, out);
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
  outBytes = static_cast<uint32_t>(n);
  return ARL_FX_OK;
}

}  // namespace arl::fx
