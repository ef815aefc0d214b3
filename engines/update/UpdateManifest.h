// The update manifest: a short signed text of "key=value" lines that names the offered version
// and its package, with the package's size and SHA-256 checksum.
//
//   product=ARL32
//   version=1.1.0
//   package=VTUpdARL32-1.1.0.pkg        (relative to the manifest's address, or an https address)
//   size=123456
//   sha256=<64 hexadecimal digits>
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace arl {

inline constexpr size_t kMaxManifestBytes = 16 * 1024;
inline constexpr uint64_t kMaxPackageBytes = 512ull * 1024 * 1024;

struct UpdateManifest {
  std::string product;
  std::string version;
  std::string package;
  uint64_t size = 0;
  std::string sha256;  // lower-case hexadecimal
};

// nullopt unless every field is present once, well formed and within bounds.
std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text);

}  // namespace arl
