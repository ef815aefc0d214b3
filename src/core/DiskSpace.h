// Free space of the volume that holds a folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace arl {

// Bytes available to this user on the volume holding `folder`; nullopt when it cannot be read.
std::optional<uint64_t> FreeDiskSpace(const std::string& folder);

}  // namespace arl
