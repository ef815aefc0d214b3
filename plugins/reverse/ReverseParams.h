// Reverse: plays the selection backwards. The engine reads the source file itself (interface
// flags 1): for each block the editor sends it returns the mirrored block of the selection, so
// output and input keep the same length and the result is sample-exact.
//
// Parameter block (16 bytes): byte 0 uint32, 1 once the dialog was accepted; bytes 4..15 reserved.
// Reverse has no settings; its dialog offers Preview and OK.
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& ReverseLayout();
}
