// The Normalize parameter block.
#include "NormalizeParams.h"

namespace arl::fx {

const EffectLayout& NormalizeLayout() {
  // The mode is a choice stored as index + 1 (0 reads as index 2, full-scale peak).
  static const EffectLayout layout{
      "Normalize", "Brings the selection to a peak level or a loudness", "Veltrane bundled effects", "VTNRM32.so", 64,
      {
          {"mode", "Normalize to", FieldKind::Choice, 16, 0, 0, 2, 1,
           "Peak level|Loudness (LUFS)|Full scale peak", 1, true},
          {"peak", "Peak level", FieldKind::Number, 20, 0.01, 100, 100, 100, "", 0, false, "%"},
          {"lufs", "Loudness target", FieldKind::Number, 24, -70, -1, -23, 100, "", 0, false, "LUFS"},
          {"limit", "Keep peaks below full scale (loudness)", FieldKind::Flag, 38, 0, 1, 0, 1, "", 0, true},
          {"dc", "Remove DC offset", FieldKind::Flag, 40, 0, 1, 0, 1, "", 0, true},
          {"whole", "Measure over the whole file", FieldKind::Flag, 42, 0, 1, 0, 1, "", 0, true},
      }};
  return layout;
}

}  // namespace arl::fx
