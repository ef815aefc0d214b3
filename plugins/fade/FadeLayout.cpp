// The FadeIn and FadeOut parameter blocks and their curves.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "FadeParams.h"

namespace arl::fx {
namespace {

// Both fades share this one curve field at byte 4. Its choice labels are in the order that
// FadeGain numbers the curves.
std::vector<FieldLayout> Fields() {
  return {{"curve", "Curve", FieldKind::Choice, 4, 0, 0, 0, 1, "Linear|Logarithmic|S-curve"}};
}

}  // namespace

const EffectLayout& FadeInLayout() {
  static const EffectLayout layout{"FadeIn", "Raises the level from silence", "Veltrane bundled effects", "VTFDI32.so",
                               16, Fields()};
  return layout;
}

const EffectLayout& FadeOutLayout() {
  static const EffectLayout layout{"FadeOut", "Lowers the level to silence", "Veltrane bundled effects", "VTFDO32.so",
                               16, Fields()};
  return layout;
}

// x is clamped into [0, 1], and an unknown curve number falls back to linear. Example at x = 0.5:
// logarithmic gives log10(50.5)/2 ≈ 0.852, and the S-curve gives 0.5. Both curves give 0 at x = 0
// and 1 at x = 1.
double FadeGain(uint32_t curve, double x) {
  x = std::clamp(x, 0.0, 1.0);
  switch (curve) {
    case 1: return std::log10(1.0 + 99.0 * x) / 2.0;
    case 2: return (1.0 - std::cos(std::numbers::pi * x)) / 2.0;
    default: return x;
  }
}

}  // namespace arl::fx
