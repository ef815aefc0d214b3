// The Amplify parameter block.
#include "AmplifyParams.h"

namespace arl::fx {

// Built on the first call and returned by reference after that. The block size 32 and the field
// offsets 4, 8 and 12 match the block described in AmplifyParams.h, and so do the ranges and
// defaults of -48..48 dB (6) and 0.01..1000 % (200).
const EffectLayout& AmplifyLayout() {
  static const EffectLayout layout{
      "Amplify", "Changes the volume of the selection", "Veltrane bundled effects", "VTAMP32.so", 32,
      {
          {"unit", "Gain in", FieldKind::Choice, 4, 0, 0, 0, 1, "Decibels|Percent"},
          {"db", "Gain (dB)", FieldKind::Number, 8, -48, 48, 6, 100, "", 0, false, "dB"},
          {"percent", "Gain (percent)", FieldKind::Number, 12, 0.01, 1000, 200, 100, "", 0, false, "%"},
      }};
  return layout;
}

}  // namespace arl::fx
