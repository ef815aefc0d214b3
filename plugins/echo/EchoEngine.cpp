// The Echo engine on libsox's echo handler.
#include <cmath>
#include <string>

#include "EchoParams.h"
#include "SoxRun.h"

namespace arl::fx {
namespace {

// std::to_string writes six decimals, so 0.125 becomes "0.125000".
std::string Text(double v) { return std::to_string(v); }

class EchoRun final : public SoxRun {
  int32_t Effects(const RunSetup& setup, std::vector<SoxEffectStep>& effects) override {
    const EffectLayout& layout = EchoLayout();
    const double delay = NumberField(layout, setup.params, "delay");
    const double decay = NumberField(layout, setup.params, "decay");
    const int repeats = static_cast<int>(NumberField(layout, setup.params, "repeats"));
    // The first two arguments are echo's input and output gains. Each repeat adds one delay and
    // decay pair. Example: delay 250, decay 0.5 and 3 repeats give taps 250/0.5, 500/0.25 and
    // 750/0.125.
    SoxEffectStep echo{"echo", {"1", "1"}};
    for (int k = 1; k <= repeats; ++k) {
      echo.args.push_back(Text(delay * k));
      echo.args.push_back(Text(std::pow(decay, k)));
    }
    effects.push_back(echo);
    return ARL_FX_OK;
  }
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<EchoRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
