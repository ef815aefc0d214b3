// Echo: repeats of the selection at multiples of a delay, each weaker by the decay (libsox's
// "echo" handler with one tap per repeat: tap k at k × delay with gain decay^k). The repeats
// of the selection's end run past it: the engine emits that tail through the drain calls.
//
// Parameter block (32 bytes, little-endian):
//   byte  0  uint32  1 once the dialog has stored values; 0 = defaults
//   byte  4  int32   delay in milliseconds, 1..2000                           (default 250)
//   byte  8  int32   decay per repeat in thousandths, 1..990                   (default 500 = 0.5)
//   byte 12  int32   repeats, 1..7                                              (default 3)
//   bytes 16..31     reserved, 0
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& EchoLayout();
}
