/*
 * Builds export file names by editing path strings, with '/' as the only separator recognized.
 */
#include "ExportNames.h"

#include <filesystem>

namespace arl {

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot that comes before the last slash belongs to a folder name, so "a.b/song" with "wav"
  // becomes "a.b/song.wav" rather than "a.wav".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "." + extension;
  return path.substr(0, dot + 1) + extension;
}

std::string BatchOutputName(const std::string& folder, const std::string& openedPath, const std::string& extension) {
  std::string name = std::filesystem::path(openedPath).filename().string();
  name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + extension;
  std::string out = folder;
  if (out.empty() || out.back() != '/') out.push_back('/');
  return out + name;
}

}  // namespace arl
