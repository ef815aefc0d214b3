/*
 * Parses the manifest line by line into an UpdateManifest, accepting it only when each of the five
 * known keys appears once and every value passes its check. Blank lines and '#' lines are skipped
 * and a CR before LF is dropped; unknown keys are ignored.
 */
#include "UpdateManifest.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "UpdateVersion.h"

namespace arl {
namespace {

bool IsHex64(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

bool IsPrintable(std::string_view s) {
  // Printable ASCII without the space: a space, tab or any byte from 0x7f up in a value rejects
  // the whole manifest.
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

}  // namespace

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text) {
  if (text.size() > kMaxManifestBytes) return std::nullopt;
  UpdateManifest m;
  bool haveSize = false;
  unsigned seen = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (value.empty() || !IsPrintable(value)) return std::nullopt;
    // Each known key owns one bit of `seen` (1, 2, 4, 8, 16); a repeated key finds its bit set and
    // fails, and all five together give 31.
    unsigned bit = 0;
    if (key == "product") {
      m.product = value;
      bit = 1;
    } else if (key == "version") {
      m.version = value;
      bit = 2;
    } else if (key == "package") {
      m.package = value;
      bit = 4;
    } else if (key == "size") {
      // The whole value must be a decimal that fits uint64_t: "12a" stops early and fails the end
      // check; "-1" or an overflow sets an error.
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), m.size);
      if (ec != std::errc() || ptr != value.data() + value.size()) return std::nullopt;
      haveSize = true;
      bit = 8;
    } else if (key == "sha256") {
      m.sha256 = value;
      // Lower-cased before IsHex64 runs, so upper-case digits are accepted and stored in lower
      // case.
      std::transform(m.sha256.begin(), m.sha256.end(), m.sha256.begin(),
                     [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
      bit = 16;
    } else {
      continue;  // later manifests may carry more fields
    }
    if (seen & bit) return std::nullopt;
    seen |= bit;
  }
  if (seen != 31 || !haveSize) return std::nullopt;
  if (!ParseVersion(m.version) || !IsHex64(m.sha256) || m.size == 0 || m.size > kMaxPackageBytes)
    return std::nullopt;
  return m;
}

}  // namespace arl
