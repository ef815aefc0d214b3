// The Flange parameter block.
#include <cmath>

#include "FlangeParams.h"

namespace arl::fx {

const EffectLayout& FlangeLayout() {
  static const EffectLayout layout{
      "Flange", "Sweeps a short delay for a jet-like sound", "Veltrane bundled effects", "VTFLG32.so", 32,
      {
          {"delay", "Base delay", FieldKind::Number, 4, 0, 30, 0, 100, "", 0, false, "ms"},
          {"depth", "Sweep depth", FieldKind::Number, 8, 0, 10, 2, 100, "", 0, false, "ms"},
          {"regen", "Regeneration", FieldKind::Number, 12, -95, 95, 0, 1, "", 0, false, "%"},
          {"width", "Width", FieldKind::Number, 16, 0, 100, 71, 1, "", 0, false, "%"},
          {"speed", "Speed", FieldKind::Number, 20, 0.1, 10, 0.5, 100, "", 0, false, "Hz"},
          {"shape", "Sweep", FieldKind::Choice, 24, 0, 0, 0, 1, "Sine|Triangle"},
      }};
  return layout;
}

// ReadBlock's values are indexed in the layout's field order, so reordering the fields changes the
// arguments. The arguments follow flanger's order: delay, depth, regen, width, speed, shape, then
// phase 25 % and linear interpolation.
std::vector<std::string> FlangerArgs(const void* block) {
  const Values v = ReadBlock(FlangeLayout(), block);
  return {std::to_string(v[0].number), std::to_string(v[1].number), std::to_string(v[2].number),
          std::to_string(v[3].number), std::to_string(v[4].number), v[5].number == 0 ? "sine" : "triangle",
          "25", "linear"};
}

double FlangeMakeUp(const void* block) {
  const Values v = ReadBlock(FlangeLayout(), block);
  // Example: width 71 % and regen 0 give w = 0.71, so the gain is 1.71 / sqrt(1.5041) ≈ 1.394.
  // Regen ±50 % halves w to 0.355.
  const double w = v[3].number / 100.0 * (1.0 - std::fabs(v[2].number) / 100.0);
  return (1.0 + w) / std::sqrt(1.0 + w * w);
}

}  // namespace arl::fx
