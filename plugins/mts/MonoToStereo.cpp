/*
 * Widens a stereo stream. Each frame's two channels are averaged to a mid signal. A copy of the
 * mid, delayed and optionally high-passed, is scaled by the width as a side signal. The output is
 * mid + side on the left and mid - side on the right, so their sum is twice the mid. ReadSettings
 * decodes the parameter block, and Runs registers a factory that accepts stereo input only.
 * CombStereo queues the output in Push, and Pull hands it out; there is no tail to finish.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "EngineRun.h"
#include "ParamBlock.h"
#include "VTMTS32.h"

namespace arl::plugins::mts {

using namespace arl::cleanup;

Settings Clamped(Settings s) { return ClampedSettings(s); }

Settings ReadSettings(const void* params) {
  Settings start;
  // A step in 1..5 sets a starting width of 0.2 × step, so step 3 gives 0.6. LoadedSettings
  // receives this start. A step out of range falls back to kDefaultMode.
  int32_t step = ReadI32(params, kOffsetMode);  // used while no settings are stored
  if (step < 1 || step > 5) step = kDefaultMode;
  start.width = 0.2f * static_cast<float>(step);
  return LoadedSettings(params, start);
}

void StoreSettings(void* params, const Settings& settings) { SaveSettingsOf(params, settings); }

namespace {

class CombStereo final : public StreamProcessor {
 public:
  CombStereo(const Settings& s, uint32_t rate) : width_(s.width) {
    // The delay line is at least one sample long. Example: 20 ms at 44100 Hz gives 882 samples.
    delay_.assign(std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(s.delayMs * 0.001 * rate))), 0.0f);
    if (s.crossoverHz > 0.0f) {
      // This is a one-pole high-pass coefficient. Example: 150 Hz at 44100 Hz gives about 0.979. A
      // crossover of 0 leaves the coefficient at 0, and Push then skips the filter.
      const double rc = 1.0 / (2.0 * std::numbers::pi * s.crossoverHz);
      const double dt = 1.0 / rate;
      highPass_ = static_cast<float>(rc / (rc + dt));
    }
  }
  bool Push(const float* in, std::size_t frames) override {
    for (std::size_t i = 0; i < frames; ++i) {
      const float mid = 0.5f * (in[2 * i] + in[2 * i + 1]);
      // The slot is read before it is overwritten, so delayed is the mid from delay_.size() frames
      // earlier. The first frames get 0.
      const float delayed = delay_[pos_];
      delay_[pos_] = mid;
      pos_ = (pos_ + 1) % delay_.size();
      float side = delayed;
      if (highPass_ > 0.0f) {
        hpOut_ = highPass_ * (hpOut_ + delayed - hpIn_);
        hpIn_ = delayed;
        side = hpOut_;
      }
      side *= width_;
      out_.push_back(mid + side);
      out_.push_back(mid - side);
    }
    return true;
  }
  void Finish() override {}
  std::size_t Pull(float* out, std::size_t maxFrames) override {
    // Only whole frames are handed out. Once every sample has been read, the buffer is emptied so
    // it does not grow.
    const std::size_t frames = std::min(maxFrames, (out_.size() - read_) / 2);
    std::copy_n(out_.begin() + static_cast<std::ptrdiff_t>(read_), 2 * frames, out);
    read_ += 2 * frames;
    if (read_ == out_.size()) {
      out_.clear();
      read_ = 0;
    }
    return frames;
  }

 private:
  float width_;
  float highPass_ = 0.0f;
  float hpIn_ = 0.0f, hpOut_ = 0.0f;
  std::vector<float> delay_;
  std::size_t pos_ = 0;
  std::vector<float> out_;
  std::size_t read_ = 0;
};

EngineRuns& Runs() {
  static EngineRuns runs([](const void* params, const ArlWaveFormatEx& format, uint32_t,
                            std::unique_ptr<StreamProcessor>& processor) -> int32_t {
    if (format.nChannels != 2) return ARL_FX_STEREO_ONLY;
    processor = std::make_unique<CombStereo>(ReadSettings(params), format.nSamplesPerSec);
    return ARL_FX_OK;
  });
  return runs;
}

}  // namespace

ARL_CLEANUP_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::mts
