// Amplify: scales the selection by a gain given in decibels or in percent.
//
// Parameter block (32 bytes, little-endian):
//   byte  0  uint32  1 once the dialog has stored values; 0 = defaults below
//   byte  4  uint32  unit: 0 = decibels, 1 = percent                       (default 0)
//   byte  8  int32   gain in hundredths of a dB, -4800..4800              (default 600 = +6 dB)
//   byte 12  int32   gain in hundredths of a percent, 1..100000           (default 20000 = 200 %)
//   bytes 16..31     reserved, 0
// Each sample becomes round(sample × gain), clamped to the format's range.
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& AmplifyLayout();
}
