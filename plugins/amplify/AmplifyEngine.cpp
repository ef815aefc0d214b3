// The Amplify engine: one gain for every sample.
#include <cmath>

#include "AmplifyParams.h"
#include "SampleRun.h"

namespace arl::fx {
namespace {

// Prepare turns the parameter block into one gain, and Work multiplies every sample of every
// channel in the block by it.
class AmplifyRun final : public SampleRun {
  int32_t Prepare(const RunSetup& setup) override {
    const EffectLayout& layout = AmplifyLayout();
    // Unit 0 converts decibels to a linear factor, 10^(dB/20), so 6 dB gives about 1.995. Any
    // other unit divides the percent by 100, so 200 gives 2.0.
    gain_ = NumberField(layout, setup.params, "unit") == 0
                ? std::pow(10.0, NumberField(layout, setup.params, "db") / 20.0)
                : NumberField(layout, setup.params, "percent") / 100.0;
    return ARL_FX_OK;
  }
  int32_t Work(double* s, std::size_t frames, uint64_t) override {
    const std::size_t n = frames * static_cast<std::size_t>(channels());
    for (std::size_t i = 0; i < n; ++i) s[i] *= gain_;
    return ARL_FX_OK;
  }
  double gain_ = 1.0;
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<AmplifyRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
