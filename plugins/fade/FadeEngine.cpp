// The fade engines; ARL_FADE_OUT selects the falling one.
#include "FadeParams.h"
#include "SampleRun.h"

namespace arl::fx {
namespace {

#ifdef ARL_FADE_OUT
// kOut is fixed at build time, so one source builds both the FadeIn and the FadeOut engine.
constexpr bool kOut = true;
const EffectLayout& Layout() { return FadeOutLayout(); }
#else
constexpr bool kOut = false;
const EffectLayout& Layout() { return FadeInLayout(); }
#endif

class FadeRun final : public SampleRun {
  int32_t Prepare(const RunSetup& setup) override {
    curve_ = static_cast<uint32_t>(NumberField(Layout(), setup.params, "curve"));
    return LoadSelection(setup);
  }
  int32_t Work(double* s, std::size_t frames, uint64_t first) override {
    // Dividing by N - 1 lets the last frame reach x = 1. Example: N = 5 gives x = 0, 0.25, 0.5,
    // 0.75, 1. A one-frame selection divides by 1 instead of 0.
    const double last = selectionFrames() > 1 ? static_cast<double>(selectionFrames() - 1) : 1.0;
    const int ch = channels();
    for (std::size_t i = 0; i < frames; ++i) {
      // first is the block's offset in the selection, so the ramp continues across blocks.
      const double x = static_cast<double>(first + i) / last;
      const double g = FadeGain(curve_, kOut ? 1.0 - x : x);
      for (int c = 0; c < ch; ++c) s[i * ch + c] *= g;
    }
    return ARL_FX_OK;
  }
  uint32_t curve_ = 0;
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<FadeRun>(); }

}  // namespace
}  // namespace arl::fx

// The flag 1 makes the engine read the source file's header.
ARL_FX_DEFINE_ENGINE(arl::fx::Make, 1)
