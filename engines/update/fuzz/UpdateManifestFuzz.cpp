// Fuzz entry: the update manifest parser and the version comparison on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UpdateManifest.h"
#include "UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto manifest = arl::ParseUpdateManifest(text)) (void)arl::IsNewerVersion(manifest->version, "1.0.0");
  (void)arl::ParseVersion(std::string(text.substr(0, 64)));
  return 0;
}
