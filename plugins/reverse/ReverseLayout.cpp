// The Reverse parameter block.
#include "ReverseParams.h"

namespace arl::fx {

const EffectSpec& ReverseSpec() {
  static const EffectSpec spec{"Reverse", "Plays the selection backwards", "Veltrane bundled effects", "VTREV32.so",
                               16, {}};
  return spec;
}

}  // namespace arl::fx
