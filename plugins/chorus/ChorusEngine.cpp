// The Chorus engine on libsox's chorus.
#include "ChorusParams.h"
#include "SoxRun.h"

namespace arl::fx {
namespace {

class ChorusRun final : public SoxRun {
  int32_t Effects(const RunSetup& setup, std::vector<SoxEffectStep>& effects) override {
    effects.push_back({"chorus", ChorusArgs(setup.params)});
    return ARL_FX_OK;
  }
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<ChorusRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
