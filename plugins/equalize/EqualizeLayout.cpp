// The EQualize parameter block.
#include "EqualizeParams.h"

namespace arl::fx {

const EffectLayout& EqualizeLayout() {
  // A lambda builds the layout once, because its ten band fields are generated in a loop.
  static const EffectLayout layout = [] {
    static const char* const keys[10] = {"b31", "b62", "b125", "b250", "b500", "b1k", "b2k", "b4k", "b8k", "b16k"};
    static const char* const labels[10] = {"31", "62", "125", "250", "500", "1k", "2k", "4k", "8k", "16k"};
    EffectLayout s{"EQualize", "Ten-band graphic equaliser", "Veltrane bundled effects", "VTEQ32.so", 64, {}};
    for (uint32_t i = 0; i < 10; ++i) {
      // Band i sits at byte 4 + 4i, so b1k (i = 5) is at byte 24. The ±12 limits with a factor of
      // 10 match the block's tenths of a dB.
      FieldLayout f{keys[i], labels[i], FieldKind::Number, 4 + 4 * i, -12, 12, 0, 10};
      f.suffix = "dB";
      f.band = true;
      s.fields.push_back(f);
    }
    return s;
  }();
  return layout;
}

}  // namespace arl::fx
