/*
 * Parses dotted version texts into lists of numbers and compares two versions part by part.
 */
#include "UpdateVersion.h"

#include <algorithm>
#include <charconv>

namespace arl {

std::optional<std::vector<unsigned>> ParseVersion(const std::string& text) {
  std::vector<unsigned> parts;
  size_t at = 0;
  while (true) {
    const size_t dot = text.find('.', at);
    const size_t end = dot == std::string::npos ? text.size() : dot;
    // Each part must be 1 to 9 digits, so it always fits an unsigned; an empty text, "1..2" or a
    // trailing dot leaves an empty part and fails.
    if (end == at || end - at > 9) return std::nullopt;
    unsigned value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, value);
    if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
    parts.push_back(value);
    if (parts.size() > 4) return std::nullopt;
    if (dot == std::string::npos) break;
    at = dot + 1;
  }
  return parts;
}

bool IsNewerVersion(const std::string& offered, const std::string& installed) {
  const auto a = ParseVersion(offered);
  if (!a) return false;
  const auto b = ParseVersion(installed);
  if (!b) return true;  // an installed version that cannot be read is replaced by any valid one
  // The shorter version is padded with zeros: "1.2" equals "1.2.0", and "1.10" is newer than "1.9"
  // since 10 > 9.
  const size_t n = std::max(a->size(), b->size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned x = i < a->size() ? (*a)[i] : 0;
    const unsigned y = i < b->size() ? (*b)[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

}  // namespace arl
