// The Chorus parameter block.
#include <algorithm>
#include <cmath>

#include "ChorusParams.h"

namespace arl::fx {

const EffectLayout& ChorusLayout() {
  static const EffectLayout layout{
      "Chorus", "Thickens the sound with swinging delayed voices", "Veltrane bundled effects", "VTCHR32.so", 32,
      {
          {"delay", "Delay", FieldKind::Number, 4, 20, 60, 40, 1, "", 0, false, "ms"},
          {"decay", "Voice level", FieldKind::Number, 8, 0.05, 0.8, 0.4, 1000},
          {"speed", "Speed", FieldKind::Number, 12, 0.1, 5, 0.5, 100, "", 0, false, "Hz"},
          {"depth", "Depth", FieldKind::Number, 16, 0, 10, 2, 100, "", 0, false, "ms"},
          {"voices", "Voices", FieldKind::Number, 20, 1, 3, 2, 1},
          {"shape", "Swing", FieldKind::Choice, 24, 0, 0, 0, 1, "Sine|Triangle"},
      }};
  return layout;
}

std::vector<std::string> ChorusArgs(const void* block) {
  const EffectLayout& layout = ChorusLayout();
  const Values v = ReadBlock(layout, block);
  const double delay = v[0].number, decay = v[1].number, speed = v[2].number, depth = v[3].number;
  const int voices = static_cast<int>(v[4].number);
  const char* shape = v[5].number == 0 ? "-s" : "-t";
  std::vector<std::string> args = {std::to_string(1.0 / std::sqrt(1.0 + voices * decay * decay)), "1"};
  // The later voices are spread wider and faster, but stay inside what libsox's chorus takes
  // (delay up to 100 ms, speed up to 5 Hz): it refuses a voice outside that only after it has
  // set up the voices before it.
  for (int i = 0; i < voices; ++i) {
    args.push_back(std::to_string(std::min(delay * (1.0 + i / 4.0), 100.0)));
    args.push_back(std::to_string(decay));
    args.push_back(std::to_string(std::min(speed * (1.0 + 3.0 * i / 10.0), 5.0)));
    args.push_back(std::to_string(depth));
    args.push_back(shape);
  }
  return args;
}

}  // namespace arl::fx
