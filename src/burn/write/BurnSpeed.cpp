/*
 * Maps the speed dialog's items to speed codes and keeps both the chosen item and the truncation
 * guard in the settings store.
 */
#include "BurnSpeed.h"

#include <algorithm>

#include "SettingsStore.h"

namespace arl {

std::vector<std::string> SpeedItems(bool xpBurner) {
  std::vector<std::string> items = {"1 X", "2 X", kSpeedMaximum};
  if (xpBurner) items.push_back("Default");
  return items;
}

int32_t SpeedCodeOf(const std::string& item) {
  if (item == "1 X") return 1;
  if (item == "2 X") return 2;
  if (item == "Default") return 99;
  return 0;
}

std::string StoredSpeedItem(const std::vector<std::string>& items) {
  const std::string stored = SettingsStore(kGroupBurnSetting).ReadString(kBurnSpeedValue, kSpeedMaximum);
  // A stored item the current list lacks, such as "Default" when no XP burner is offered, falls
  // back to "Maximum".
  return std::find(items.begin(), items.end(), stored) != items.end() ? stored : kSpeedMaximum;
}

void StoreSpeedItem(const std::string& item) { SettingsStore(kGroupBurnSetting).WriteString(kBurnSpeedValue, item); }

bool StoredTruncationGuard(bool fallback) {
  const auto value = SettingsStore(kGroupConfiguration).ReadString(kPreventClippingValue);
  // Any stored text other than "1" reads as false; only a missing value uses the fallback.
  return value ? *value == "1" : fallback;
}

void StoreTruncationGuard(bool on) {
  SettingsStore(kGroupConfiguration).WriteString(kPreventClippingValue, on ? "1" : "0");
}

}  // namespace arl
