// Mix: mixes a chosen WAV file into the selection, starting at the selection's first frame.
// Frame i becomes original × original level + file frame i × mix level (clamped); where the
// file is shorter than the selection the rest keeps its original level only; a longer file is
// cut at the selection's end. The file must have the edited file's rate, sample size and
// channel count (otherwise code 6).
//
// Parameter block (272 bytes, little-endian):
//   byte  0   uint32    1 once the dialog has stored values; 0 = defaults
//   byte  4   int32     mix level of the file in hundredths of a percent, 0..20000   (default 10000)
//   byte  8   int32     level of the original in hundredths of a percent, 0..20000   (default 10000)
//   bytes 12..15        reserved, 0
//   byte 16   char[256] the file to mix in, zero-terminated UTF-8                   (default empty)
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& MixLayout();
}
