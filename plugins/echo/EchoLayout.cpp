// The Echo parameter block.
#include "EchoParams.h"

namespace arl::fx {

const EffectLayout& EchoLayout() {
  // The decay's limits and default are in real units with a factor of 1000, to match the block's
  // thousandths. The delay and repeats fields use a factor of 1.
  static const EffectLayout layout{
      "Echo", "Adds fading repeats of the sound", "Veltrane bundled effects", "VTECH32.so", 32,
      {
          {"delay", "Delay", FieldKind::Number, 4, 1, 2000, 250, 1, "", 0, false, "ms"},
          {"decay", "Decay per repeat", FieldKind::Number, 8, 0.001, 0.99, 0.5, 1000},
          {"repeats", "Repeats", FieldKind::Number, 12, 1, 7, 3, 1},
      }};
  return layout;
}

}  // namespace arl::fx
