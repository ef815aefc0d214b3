// The Mix parameter block.
#include "MixParams.h"

namespace arl::fx {

const EffectLayout& MixLayout() {
  // The block is 272 bytes, which is 16 bytes of header and numbers plus 256 bytes of path at byte
  // 16. Both levels range over 0..200 % with a factor of 100.
  static const EffectLayout layout{
      "Mix", "Mixes a wave file into the selection", "Veltrane bundled effects", "VTMIX32.so", 272,
      {
          {"file", "File to mix in", FieldKind::Path, 16},
          {"mix", "Level of the file", FieldKind::Number, 4, 0, 200, 100, 100, "", 0, false, "%"},
          {"original", "Level of the original", FieldKind::Number, 8, 0, 200, 100, 100, "", 0, false, "%"},
      }};
  return layout;
}

}  // namespace arl::fx
