// FadeIn and FadeOut: the selection's level rises from silence to its own level (FadeIn) or
// falls from its own level to silence (FadeOut) along a chosen curve. The engines read the
// source file's header (interface flags 1) to know the selection's length when nothing is
// selected. Frame i of N gets the gain g(x) with x = i / (N - 1) (FadeIn) or 1 - x (FadeOut):
//   linear       g(x) = x
//   logarithmic  g(x) = log10(1 + 99 x) / 2       (quick rise, slow finish; in dB close to linear)
//   S-curve      g(x) = (1 - cos(pi x)) / 2        (gentle at both ends)
//
// Parameter block (16 bytes, little-endian), the same for both effects:
//   byte 0  uint32  1 once the dialog has stored values; 0 = defaults
//   byte 4  uint32  curve: 0 linear, 1 logarithmic, 2 S-curve               (default 0)
//   bytes 8..15     reserved, 0
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& FadeInLayout();
const EffectLayout& FadeOutLayout();
// The curve's gain at x in [0, 1].
double FadeGain(uint32_t curve, double x);
}
