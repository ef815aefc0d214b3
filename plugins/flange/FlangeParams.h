// Flange: the sound mixed with a copy whose short delay sweeps up and down (libsox's "flanger"
// handler), followed by a make-up gain of (1 + w) / sqrt(1 + w²), w = width × (1 - |regen|),
// which gives back the average level the handler's own 1 / (1 + w) input scaling takes away.
//
// Parameter block (32 bytes, little-endian):
//   byte  0  uint32  1 once the dialog has stored values; 0 = defaults
//   byte  4  int32   base delay in hundredths of a millisecond, 0..3000        (default 0)
//   byte  8  int32   sweep depth in hundredths of a millisecond, 0..1000       (default 200)
//   byte 12  int32   regeneration in percent, -95..95                          (default 0)
//   byte 16  int32   width (level of the swept copy) in percent, 0..100        (default 71)
//   byte 20  int32   speed in hundredths of a Hz, 10..1000                      (default 50)
//   byte 24  uint32  sweep shape: 0 sine, 1 triangle                           (default 0)
//   bytes 28..31     reserved, 0
#pragma once

#include <string>
#include <vector>

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& FlangeLayout();
std::vector<std::string> FlangerArgs(const void* block);
double FlangeMakeUp(const void* block);
}
