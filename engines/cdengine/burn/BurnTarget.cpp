/*
 * Picks where a burn goes from the stored writer setting, the disc-image folder and the writers
 * found, and keeps the last failure text under a mutex so the burn thread and callers can set and
 * read it.
 */
#include "BurnTarget.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "CdDrives.h"
#include "DiscTarget.h"
#include "SettingsStore.h"

namespace arl::burn {

namespace {

std::mutex gFailureMutex;
std::string gFailure;

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace

BurnTarget ChooseTarget() {
  const std::string writer = SettingsStore(kGroupBurnSetting).ReadString(kWriterSetting, "");
  const std::string folder = cd::ImageFolder();
  // A chosen disc-image folder that is missing gives no target; it never falls back to a writer.
  if (writer == kWriterImage) return IsFolder(folder) ? BurnTarget{BurnTarget::Image, folder} : BurnTarget{};
  if (!writer.empty()) return {BurnTarget::Disc, writer};
  if (CountDiscWriters() > 0) return {BurnTarget::Disc, ""};
  if (IsFolder(folder)) return {BurnTarget::Image, folder};
  return {};
}

void SetBurnFailure(const std::string& text) {
  std::lock_guard lock(gFailureMutex);
  gFailure = text;
}

std::string BurnFailure() {
  std::lock_guard lock(gFailureMutex);
  return gFailure;
}

}  // namespace arl::burn
