/*
 * Implements the widget-free dialog values and their text conversions. Values load from and save
 * to the settings group as doubles. Each value object keeps the box text apart from the last
 * accepted value. Steps change only the text, OK turns the text into the value (and stores it),
 * and Cancel puts the accepted value's text back.
 */
#include "SilenceSettings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "SettingsStore.h"

namespace arl::tools {

std::string FormatValue(double value) {
  char buffer[64];
  // 13 significant digits (seconds up to 4294967295 with milliseconds): a step's rounding residue (1.0011 - 1) does not show.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
  // General format drops trailing zeros: 2.0 shows as "2" and 0.03 as "0.03".
  return std::string(buffer, result.ptr);
}

bool ParseValue(const std::string& text, double& value) {
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos) return false;
  const char* begin = text.data() + first;
  const char* end = text.data() + last + 1;
  // std::from_chars takes a leading minus but not a plus, so one plus is skipped here; " +3 "
  // parses as 3.
  if (*begin == '+') ++begin;
  double v = 0;
  const auto result = std::from_chars(begin, end, v);
  // The whole trimmed text must be consumed, so "3 s" fails. "inf" and "nan" parse but are refused
  // as not finite.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

StoredValue LoadStoredValue(const char* name, double fallback) {
  SettingsStore store(kGroupSettings);
  if (store.openResult() != 0) return {fallback, kMsgRegistryKeyNotOpened};
  return {store.ReadDouble(name, fallback), 0};
}

int SaveStoredValue(const char* name, double value) {
  SettingsStore store(kGroupSettings);
  if (store.openResult() != 0) return kMsgRegistryKeyNotOpened;
  return store.WriteDouble(name, value) == 0 ? 0 : kMsgRegistryReadFailed;
}

void MuteChoice::Check(int option) {
  // Any other number leaves the checked option as it was.
  if (option == 1 || option == 2 || option == 3) checked_ = option;
}

TrimSilenceValue::TrimSilenceValue() {
  const StoredValue stored = LoadStoredValue(kTrimSilenceValue, kTrimSilenceDefault);
  value_ = stored.value;
  loadMessage_ = stored.message;
  text_ = FormatValue(value_);
}

double TrimSilenceValue::BoxValue() const {
  double v = 0;
  // Text that is no number counts as 0, so it steps up to 1 and does not step down.
  return ParseValue(text_, v) ? v : 0.0;
}

void TrimSilenceValue::StepUp() {
  const double v = BoxValue();
  if (v < 99) text_ = FormatValue(v + 1);
}

void TrimSilenceValue::StepDown() {
  const double v = BoxValue();
  // The test is on the value before the step, so 0.5 steps down to -0.5 and only then stops.
  if (v > 0) text_ = FormatValue(v - 1);
}

bool TrimSilenceValue::Ok() {
  double v = 0;
  if (ParseValue(text_, v)) {
    value_ = v;
  } else {
    text_ = "0.0";
    value_ = 0;
  }
  storeResult_ = SaveStoredValue(kTrimSilenceValue, value_);
  // Always true: any number is accepted, negative ones included.
  return true;
}

// Rounds to nearest: 0.5 % gives 50 and 0.03 % gives 3 hundredths.
int TrimSilenceValue::Threshold() const { return static_cast<int>(std::nearbyint(value_ * 100.0)); }

InsertSilenceValue::InsertSilenceValue() {
  const StoredValue stored = LoadStoredValue(kInsertSilenceValue, kInsertSilenceDefault);
  value_ = stored.value;
  loadMessage_ = stored.message;
  text_ = FormatValue(value_);
}

void InsertSilenceValue::StepUp() {
  double v = 0;
  // Unreadable text steps from the last accepted value instead.
  if (!ParseValue(text_, v)) v = value_;
  if (v + 1 < kInsertSilenceMax) text_ = FormatValue(v + 1);
}

void InsertSilenceValue::StepDown() {
  double v = 0;
  if (!ParseValue(text_, v)) v = value_;
  // Both limits test the stepped result: 1 does not step down to 0, and 1.0005 does not step down
  // at all.
  if (v - 1 > kInsertSilenceMin) text_ = FormatValue(v - 1);
}

bool InsertSilenceValue::Ok() {
  double v = 0;
  if (!ParseValue(text_, v) || v < kInsertSilenceMin || v > kInsertSilenceMax) {
    // A refused entry is neither stored nor kept; the box goes back to the accepted value.
    text_ = FormatValue(value_);
    return false;
  }
  value_ = v;
  SaveStoredValue(kInsertSilenceValue, value_);  // a failed write is not shown
  return true;
}

uint32_t InsertSilenceValue::DurationMs() const {
  const double ms = std::nearbyint(value_ * 1000.0);
  // 3 s gives 3000. Any length of 4294967.295 s or more gives UINT32_MAX.
  return ms >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ms);
}

}  // namespace arl::tools
