#include "TempFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

namespace arl {
namespace {

uint32_t NextSuffix() {
  static std::atomic<uint32_t> counter{[] {
    std::random_device rd;
    return static_cast<uint32_t>(rd()) ^
           static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }()};
  // A full-period step through 32-bit values, so names repeat only after 2^32 files.
  return counter.fetch_add(2654435761u);
}

}  // namespace

std::string CreateTempFile(const std::string& folder, const std::string& prefix) {
  if (folder.empty()) return {};
  const std::filesystem::path dir(folder);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08X", NextSuffix());
    const std::filesystem::path candidate = dir / (prefix + suffix + ".tmp");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return candidate.string();
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::string SwapExtension(const std::string& path, const std::string& extension) {
  std::filesystem::path p(path);
  p.replace_extension(extension);
  return p.string();
}

std::string SystemTempFolder() {
  std::error_code ec;
  auto dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : dir.string();
}

}  // namespace arl
