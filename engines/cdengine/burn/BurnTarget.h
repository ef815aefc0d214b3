// Where a burn goes. The setting "Writer" of the "Burn Setting" group chooses: "Disc Image" for
// the disc-image folder, a device path for that writer, or nothing for the first CD writer found
// and, without one, the disc-image folder. The failure text of the last refusal is kept here.
#pragma once

#include <string>

namespace arl::burn {

inline constexpr const char* kWriterSetting = "Writer";
inline constexpr const char* kWriterImage = "Disc Image";

struct BurnTarget {
  enum Kind { None, Image, Disc } kind = None;
  std::string where;  // the image folder, or the writer's address (empty: the first writer)
};

BurnTarget ChooseTarget();

void SetBurnFailure(const std::string& text);
std::string BurnFailure();

}  // namespace arl::burn
