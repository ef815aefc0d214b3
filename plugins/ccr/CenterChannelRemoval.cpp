/*
 * Reduces what the two channels of a stereo signal share, frame by frame on a short-time Fourier
 * stream. In each due frame, bins inside the vocal range whose left and right spectra are similar
 * lose a share of their common mid part. Runs() builds, for each run, an StftStream whose frame
 * size comes from the mode word and a CentreRemover set up from the stored settings, the bass word
 * and an optional fixed depth. Reading, storing and clamping the settings go through the shared
 * cleanup helpers.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ParamBlock.h"
#include "StftStream.h"
#include "VTCCR32.h"

namespace arl::plugins::ccr {

using namespace arl::cleanup;

Settings Clamped(Settings s) { return ClampedSettings(s); }

Settings ReadSettings(const void* params) { return LoadedSettings<Settings>(params); }

void StoreSettings(void* params, const Settings& settings) { SaveSettingsOf(params, settings); }

namespace {

// Mode 1 gives 1024 and mode 3 gives 4096; any other value, 0 and 2 included, gives 2048.
int FrameSize(int32_t mode) {
  switch (mode) {
    case 1: return 1024;
    case 3: return 4096;
    default: return 2048;
  }
}

class CentreRemover final : public SpectralHandler {
 public:
  // Turns frequencies into a bin range. At 44100 Hz and size 2048 a bin is about 21.53 Hz, so 200
  // Hz gives first = ceil(9.29) = 10. Bin 0 is never processed, last is capped at the top bin, and
  // if first exceeds last no bin changes.
  CentreRemover(const Settings& s, bool keepBass, float depthDb, int size, uint32_t rate) {
    const int bins = size / 2 + 1;
    const double binHz = static_cast<double>(rate) / size;
    first_ = static_cast<int>(std::ceil(s.vocalLowHz / binHz));
    if (keepBass) first_ = std::max(first_, static_cast<int>(std::ceil(s.bassCutHz / binHz)));
    first_ = std::max(first_, 1);
    last_ = std::min(bins - 1, static_cast<int>(std::floor(s.vocalHighHz / binHz)));
    // A wider centre lowers the threshold: a width of 0.3 gives 0.7.
    threshold_ = 1.0f - s.centreWidth;
    // A depth of 0 or less removes the whole centre (amount 1). A depth of 20 dB gives 1 - 0.1 =
    // 0.9, leaving a tenth of it.
    amount_ = depthDb <= 0.0f ? 1.0f : 1.0f - std::pow(10.0f, -depthDb / 20.0f);
    ll_.assign(static_cast<std::size_t>(bins), 0.0f);
    rr_.assign(static_cast<std::size_t>(bins), 0.0f);
    lr_.assign(static_cast<std::size_t>(bins), 0.0f);
  }

  void OnFrame(Bin* const*, Bin* const* due) override {
    constexpr float kKeep = 0.5f;  // weight of the running average against the new frame
    Bin* left = due[0];
    Bin* right = due[1];
    for (int k = first_; k <= last_; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const Bin l = left[k], r = right[k];
      // The power of each channel and their cross-power are exponential averages, with the new
      // frame weighted 0.5.
      ll_[i] = kKeep * ll_[i] + (1 - kKeep) * std::norm(l);
      rr_[i] = kKeep * rr_[i] + (1 - kKeep) * std::norm(r);
      lr_[i] = kKeep * lr_[i] + (1 - kKeep) * (l.real() * r.real() + l.imag() * r.imag());
      const float energy = ll_[i] + rr_[i];
      // Near-silent bins are left as they are, but their averages are still updated above.
      if (energy <= 1e-20f) continue;
      // 2·Re(L·conj R)/(|L|²+|R|²) is 1 for identical channels, near 0 for unrelated ones and -1
      // for opposite phase.
      const float similarity = 2.0f * lr_[i] / energy;
      // The mask rises linearly from 0 at the threshold to 1 at full similarity: with threshold
      // 0.7, a similarity of 0.85 gives 0.5. The 1e-6 keeps the divisor positive when the
      // threshold is 1.
      const float mask = std::clamp((similarity - threshold_) / (1.0f - threshold_ + 1e-6f), 0.0f, 1.0f);
      // The same mid share comes off both channels, so their difference l - r, the side part, is
      // unchanged.
      const Bin centre = 0.5f * (l + r) * (mask * amount_);
      left[k] = l - centre;
      right[k] = r - centre;
    }
  }

 private:
  int first_ = 1, last_ = 0;
  float threshold_ = 0.7f, amount_ = 1.0f;
  std::vector<float> ll_, rr_, lr_;
};

// One EngineRuns object exists for the library, created on the first call. The lambda is its
// factory and is called for each run.
EngineRuns& Runs() {
  static EngineRuns runs([](const void* params, const ArlWaveFormatEx& format, uint32_t,
                            std::unique_ptr<StreamProcessor>& processor) -> int32_t {
    // Non-stereo formats are rejected before any parameter is read.
    if (format.nChannels != 2) return ARL_FX_STEREO_ONLY;
    const Settings s = ReadSettings(params);
    const int size = FrameSize(ReadI32(params, kOffsetMode));
    // A zero in word A means the bass cut applies, which pushes the first processed bin up to the
    // bass cut frequency.
    const bool keepBass = ReadI32(params, kOffsetWordA) == 0;
    const int32_t fixedDepth = ReadI32(params, kOffsetWordB);
    // A non-negative fixed depth overrides the stored depth, capped at 60 dB. A negative value
    // uses the stored depthDb.
    const float depth = fixedDepth >= 0 ? std::min(60.0f, static_cast<float>(fixedDepth)) : s.depthDb;
    processor = std::make_unique<StftStream>(
        2, size, 0, std::make_unique<CentreRemover>(s, keepBass, depth, size, format.nSamplesPerSec));
    return ARL_FX_OK;
  });
  return runs;
}

}  // namespace

ARL_CLEANUP_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::ccr
