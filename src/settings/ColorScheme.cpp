/*
 * Keeps one process-wide table of thirteen display-element colours and converts colours to and
 * from their stored text. DefaultColorSchemeTable builds the start state, ColorSchemes holds the
 * shared copy, and SchemeColor picks the default or custom colour by the flag. LoadColorScheme and
 * SaveColorScheme move the table through SettingsStore, keyed by element name, using NameToColor
 * and ColorToName for each value.
 */
#include "ColorScheme.h"

#include <cctype>
#include <cstdio>

#include "ResultCodes.h"
#include "SettingsStore.h"

namespace arl {
namespace {

// Packs red into the low byte: Rgb(106, 181, 255) is 0x00FFB56A.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct NamedColor {
  const char* name;
  uint32_t color;
};

// The standard colour names, in the order the names are looked up.
constexpr NamedColor kNamedColors[] = {
    {"clBlack", Rgb(0, 0, 0)},          {"clMaroon", Rgb(128, 0, 0)},      {"clGreen", Rgb(0, 128, 0)},
    {"clOlive", Rgb(128, 128, 0)},      {"clNavy", Rgb(0, 0, 128)},        {"clPurple", Rgb(128, 0, 128)},
    {"clTeal", Rgb(0, 128, 128)},       {"clGray", Rgb(128, 128, 128)},    {"clSilver", Rgb(192, 192, 192)},
    {"clRed", Rgb(255, 0, 0)},          {"clLime", Rgb(0, 255, 0)},        {"clYellow", Rgb(255, 255, 0)},
    {"clBlue", Rgb(0, 0, 255)},         {"clFuchsia", Rgb(255, 0, 255)},   {"clAqua", Rgb(0, 255, 255)},
    {"clWhite", Rgb(255, 255, 255)},    {"clMoneyGreen", Rgb(192, 220, 192)}, {"clSkyBlue", Rgb(166, 202, 240)},
    {"clCream", Rgb(255, 251, 240)},    {"clMedGray", Rgb(160, 160, 164)},
};

// Case-insensitive equality that also needs both strings to end together: "clred" matches clRed,
// but "clRedX" does not.
bool SameNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && b[i] == '\0';
}

std::optional<uint64_t> ParseDigits(const std::string& digits, int base) {
  // At most ten digits keeps the value far below 2^64 in either base, so no overflow check is
  // needed. An empty string, a sign, a space or a letter in base 10 gives nullopt.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return value;
}

}  // namespace

ColorSchemeTable DefaultColorSchemeTable() {
  const std::pair<const char*, uint32_t> defaults[kColorElementCount] = {
      {"Waveform Background", Rgb(0, 0, 0)},     {"Waveform", Rgb(106, 181, 255)},
      {"Axis", Rgb(106, 181, 255)},              {"Cursor", Rgb(0, 255, 0)},
      {"Selection Background", Rgb(0, 127, 127)}, {"Selection Waveform", Rgb(0, 255, 200)},
      {"Overview Background", Rgb(0, 0, 0)},     {"Overview Waveform", Rgb(106, 181, 255)},
      {"LED Background", Rgb(0, 0, 0)},          {"LED On", Rgb(255, 0, 0)},
      {"LED Off", Rgb(128, 0, 0)},               {"Clipping Light On", Rgb(255, 128, 0)},
      {"Clipping Light Off", Rgb(128, 128, 128)},
  };
  ColorSchemeTable table;
  for (int i = 0; i < kColorElementCount; ++i) {
    auto& e = table[static_cast<std::size_t>(i)];
    e.name = defaults[i].first;
    e.defaultColor = defaults[i].second;
    e.customColor = defaults[i].second;
    e.useDefault = true;
  }
  return table;
}

// A function-local static, built on the first call and shared by every caller, the dialog
// included.
ColorSchemeTable& ColorSchemes() {
  static ColorSchemeTable table = DefaultColorSchemeTable();
  return table;
}

uint32_t SchemeColor(const ColorSchemeTable& table, int element) {
  if (element < 0 || element >= kColorElementCount) return 0;
  const TColorScheme& e = table[static_cast<std::size_t>(element)];
  return e.useDefault ? e.defaultColor : e.customColor;
}

uint32_t GetSchemeColor(int element) { return SchemeColor(ColorSchemes(), element); }

std::string ColorToName(uint32_t color) {
  // The first standard name with the same value wins; anything else becomes eight hex digits. So
  // Rgb(255, 0, 0) gives "clRed", and 0x00FFB56A gives "$00FFB56A".
  for (const NamedColor& named : kNamedColors)
    if (named.color == color) return named.name;
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
  return text;
}

std::optional<uint32_t> NameToColor(const std::string& text) {
  // Names are tried first, without regard to case. Then come "$" hex, "0x" hex with at least one
  // digit, and otherwise decimal, so "0x" alone fails as a decimal. "$1000000" parses but is
  // refused below as over 24 bits.
  for (const NamedColor& named : kNamedColors)
    if (SameNoCase(text, named.name)) return named.color;
  std::optional<uint64_t> value;
  if (!text.empty() && text[0] == '$') value = ParseDigits(text.substr(1), 16);
  else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) value = ParseDigits(text.substr(2), 16);
  else value = ParseDigits(text, 10);
  if (!value || *value > 0x00FFFFFFu) return std::nullopt;  // system colours and the like are no plain colour
  return static_cast<uint32_t>(*value);
}

int LoadColorScheme(ColorSchemeTable& table) {
  SettingsStore store(kGroupColorScheme);
  // An open failure returns its code before the table is touched.
  if (store.openResult() != kOk) return store.openResult();
  for (TColorScheme& e : table) {
    const std::optional<std::string> value = store.ReadString(e.name);
    const std::optional<uint32_t> color = value ? NameToColor(*value) : std::nullopt;
    // A missing or unparsable value falls back to the default. The flag is derived rather than
    // stored, so a stored colour equal to the default reads back as the default.
    e.customColor = color.value_or(e.defaultColor);
    e.useDefault = e.customColor == e.defaultColor;
  }
  return kOk;
}

void SaveColorScheme(const ColorSchemeTable& table) {
  SettingsStore store(kGroupColorScheme);
  if (store.openResult() != kOk) return;
  // The colour in use is written, not the custom colour. A custom colour kept while the flag is
  // set is therefore replaced by the default on the next load.
  for (int i = 0; i < kColorElementCount; ++i)
    store.WriteString(table[static_cast<std::size_t>(i)].name, ColorToName(SchemeColor(table, i)));
}

}  // namespace arl
