/*
 * Maps a disc's TOC string to a numbered entry in "CD Info" and keeps its calibration under the
 * same name in "Calibration". Both the load and the store find that number with WalkEntries, so
 * the first entry whose text equals the TOC decides it.
 */
#include "CalibrationStore.h"

#include "SettingsStore.h"

namespace arl::analog {
namespace {

std::string IdName(int n) { return "CD ID" + std::to_string(n); }

// The number of the disc's entry (0 when it has none) and the first free number.
struct Walk {
  int match = 0;
  int next = 1;
  bool failed = false;
};

// Stops at the first missing or empty ID. With ID1=A, ID2=B and no ID3, TOC C gives match 0 and
// next 3, and TOC B gives match 2. A present but unreadable ID sets failed.
Walk WalkEntries(const SettingsStore& info, const std::string& toc) {
  Walk walk;
  for (int n = 1;; ++n) {
    walk.next = n;
    if (!info.Contains(IdName(n))) break;
    const std::optional<std::string> value = info.ReadString(IdName(n));
    if (!value) {
      walk.failed = true;
      break;
    }
    if (value->empty()) break;
    if (*value == toc) {
      walk.match = n;
      break;
    }
  }
  return walk;
}

}  // namespace

std::optional<int> LoadCalibration(const std::string& toc) {
  if (toc.empty()) return std::nullopt;
  SettingsStore info(kGroupCdInfo);
  if (info.openResult() != 0) return std::nullopt;
  const Walk walk = WalkEntries(info, toc);
  if (walk.failed || walk.match == 0) return std::nullopt;
  SettingsStore calibration(kGroupCalibration);
  const std::optional<int64_t> position = calibration.ReadInt(IdName(walk.match));
  // A stored value outside 0..255, the slider range, counts as no calibration.
  if (!position || *position < 0 || *position > 255) return std::nullopt;
  return static_cast<int>(*position);
}

int StoreCalibration(const std::string& toc, int position) {
  if (toc.empty()) return kMsgRegistryWriteFailed;
  SettingsStore info(kGroupCdInfo);
  if (info.openResult() != 0) return info.openResult();
  const Walk walk = WalkEntries(info, toc);
  if (walk.failed) return kMsgRegistryReadFailed;
  // A new disc takes `next`. Its TOC is written first, so a failed TOC write returns before any
  // position is stored.
  const int number = walk.match != 0 ? walk.match : walk.next;
  if (walk.match == 0) {
    if (const int rc = info.WriteString(IdName(number), toc); rc != 0) return rc;
  }
  return SettingsStore(kGroupCalibration).WriteInt(IdName(number), position);
}

}  // namespace arl::analog
