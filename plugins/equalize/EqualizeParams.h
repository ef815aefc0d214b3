// EQualize: a ten-band graphic equaliser. Each band is a peaking filter one octave wide at its
// centre (libsox's "equalizer" handler): 31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000 and
// 16000 Hz. A band set to 0 dB is left out; a band whose centre is not below 0.45 × the sample
// rate cannot be represented at that rate and is left out too.
//
// Parameter block (64 bytes, little-endian):
//   byte  0        uint32  1 once the dialog has stored values; 0 = defaults (all bands 0 dB)
//   bytes 4..43    int32 × 10  band gains in tenths of a dB, -120..120, lowest band first
//   bytes 44..63   reserved, 0
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& EqualizeLayout();
inline constexpr double kEqualizerBands[10] = {31.25, 62.5, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
}
