// Chorus: voices that are copies of the sound delayed by a slowly swinging delay, mixed in
// (libsox's "chorus" handler). Voice v (0-based) uses the delay × (1 + v / 4) and the speed ×
// (1 + 3 v / 10). The dry sound enters at 1 / sqrt(1 + voices × decay²), which keeps the average
// level of a tone where it was.
//
// Parameter block (32 bytes, little-endian):
//   byte  0  uint32  1 once the dialog has stored values; 0 = defaults
//   byte  4  int32   delay in milliseconds, 20..60                            (default 40)
//   byte  8  int32   decay (voice level) in thousandths, 50..800              (default 400)
//   byte 12  int32   speed in hundredths of a Hz, 10..500                      (default 50)
//   byte 16  int32   depth in hundredths of a millisecond, 0..1000             (default 200)
//   byte 20  int32   voices, 1..3                                              (default 2)
//   byte 24  uint32  swing shape: 0 sine, 1 triangle                           (default 0)
//   bytes 28..31     reserved, 0
#pragma once

#include <string>
#include <vector>

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& ChorusLayout();
// The arguments of sox's chorus for a parameter block.
std::vector<std::string> ChorusArgs(const void* block);
}
