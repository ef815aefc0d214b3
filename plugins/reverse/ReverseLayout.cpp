// The Reverse parameter block.
#include "ReverseParams.h"

namespace arl::fx {

const EffectLayout& ReverseLayout() {
  static const EffectLayout layout{"Reverse", "Plays the selection backwards", "Veltrane bundled effects", "VTREV32.so",
                               16, {}};
  return layout;
}

}  // namespace arl::fx
