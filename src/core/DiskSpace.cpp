/*
 * Reads the free space of the volume holding a folder, turning any filesystem error into an empty
 * result.
 */
#include "DiskSpace.h"

#include <filesystem>

namespace arl {

std::optional<uint64_t> FreeDiskSpace(const std::string& folder) {
  std::error_code ec;
  const auto info = std::filesystem::space(folder, ec);
  if (ec) return std::nullopt;
  return static_cast<uint64_t>(info.available);
}

}  // namespace arl
