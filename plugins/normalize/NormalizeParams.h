// Normalize: brings the selection to a peak level in percent of full scale, or to a loudness
// target in LUFS (integrated loudness, EBU R 128, measured with libebur128). The engine reads
// the source file itself (interface flags 1): a first pass measures, the blocks are then scaled.
//
// Parameter block (64 bytes, little-endian):
//   byte  0  uint32  1 once the dialog has stored values; while 0 the level fields below read
//                    as their defaults (mode and the three switches are always read as stored)
//   byte  4..15      reserved, 0
//   byte 16  uint32  mode: 0 = not chosen, same as 3
//                          1 = peak to the peak level at byte 20
//                          2 = loudness to the target at byte 24
//                          3 = peak to full scale (100 %), whatever byte 20 holds
//   byte 20  int32   peak level in hundredths of a percent, 1..10000       (default 10000 = 100 %)
//   byte 24  int32   loudness target in hundredths of LUFS, -7000..-100    (default -2300 = -23 LUFS)
//   byte 28..37      reserved, 0
//   byte 38  uint16  loudness mode only: 1 = lower the gain so that no sample clips
//   byte 40  uint16  1 = remove the DC offset (the measured mean) before scaling
//   byte 42  uint16  1 = measure over the whole file, 0 = over the selection; the gain is applied
//                    to the selection the editor passes either way (with no selection: the file)
//   byte 44..63      reserved, 0
// So a zero-filled block with 3 at byte 16 and 0, 0, 1 at bytes 38, 40, 42 normalises the
// whole file's peak to full scale without DC removal, whatever else the block holds.
// A peak sample lands exactly on round(level × full scale); silence is left as it is.
#pragma once

#include "ParamLayout.h"

namespace arl::fx {
const EffectLayout& NormalizeLayout();

enum NormalizeMode : uint32_t { kNormalizeUnset = 0, kNormalizePeak = 1, kNormalizeLoudness = 2, kNormalizeFullScale = 3 };
}
