// The EQualize engine: one libsox equalizer stage per band that is not flat.
#include <string>

#include "EqualizeParams.h"
#include "SoxRun.h"

namespace arl::fx {
namespace {

class EqualizeRun final : public SoxRun {
  int32_t Effects(const RunSetup& setup, std::vector<SoxEffectStep>& effects) override {
    const EffectLayout& layout = EqualizeLayout();
    const Values values = ReadBlock(layout, setup.params);
    for (std::size_t i = 0; i < 10; ++i) {
      const double gain = values[i].number;
      if (gain == 0.0 || kEqualizerBands[i] >= 0.45 * setup.format.nSamplesPerSec) continue;
      effects.push_back({"equalizer", {std::to_string(kEqualizerBands[i]), "1o", std::to_string(gain)}});
    }
    return ARL_FX_OK;
  }
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<EqualizeRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
