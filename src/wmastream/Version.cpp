// The library's version string, kept in the binary where `strings` and the version check find it
// (not exported: the interface stays the seven functions).
#include "WmaStream.h"

namespace wmastream {

extern const char kVersionText[];
[[gnu::used]] const char kVersionText[] = "WmaStream version " WMASTREAM_VERSION;

}  // namespace wmastream
