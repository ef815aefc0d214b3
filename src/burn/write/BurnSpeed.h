// The writing-speed choice without widgets: the items the speed dialog offers, the speed codes,
// the stored choice ("BURNSPEED" in "Burn Setting") and the stored truncation guard ("Prevent
// Clipping" in "Configuration").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arl {

inline constexpr const char* kBurnSpeedValue = "BURNSPEED";
inline constexpr const char* kPreventClippingValue = "Prevent Clipping";
inline constexpr const char* kSpeedMaximum = "Maximum";

// "1 X", "2 X", "Maximum", and "Default" with the XP burner.
std::vector<std::string> SpeedItems(bool xpBurner);
// 1 for "1 X", 2 for "2 X", 99 for "Default", 0 for "Maximum" and anything else.
int32_t SpeedCodeOf(const std::string& item);
// The item to select: the stored text when it is one of `items`, else "Maximum".
std::string StoredSpeedItem(const std::vector<std::string>& items);
void StoreSpeedItem(const std::string& item);

// The stored guard: true for "1"; `fallback` when the value is missing.
bool StoredTruncationGuard(bool fallback);
void StoreTruncationGuard(bool on);

}  // namespace arl
