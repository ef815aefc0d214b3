// The Flange engine on libsox's flanger and vol.
#include "FlangeParams.h"
#include "SoxRun.h"

namespace arl::fx {
namespace {

class FlangeRun final : public SoxRun {
  int32_t Effects(const RunSetup& setup, std::vector<SoxEffectStep>& effects) override {
    effects.push_back({"flanger", FlangerArgs(setup.params)});
    effects.push_back({"vol", {std::to_string(FlangeMakeUp(setup.params))}});
    return ARL_FX_OK;
  }
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<FlangeRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
