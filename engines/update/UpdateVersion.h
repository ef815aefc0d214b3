// Version numbers of the update check: dotted decimal numbers ("1.2.10").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arl {

// The numbers of a version text; nullopt unless it is 1 to 4 dot-separated decimal numbers.
std::optional<std::vector<unsigned>> ParseVersion(const std::string& text);

// True when `offered` is a valid version later than `installed` (missing parts count as 0).
bool IsNewerVersion(const std::string& offered, const std::string& installed);

}  // namespace arl
