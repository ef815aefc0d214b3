// The colour scheme: thirteen display elements of the editor, each with its built-in default
// colour, a custom colour and a use-default flag, stored as colour names ("clBlack",
// "$00FFB56A") in the settings group "Color Scheme/Default Scheme". Colours are 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace arl {

inline constexpr int kColorElementCount = 13;

struct TColorScheme {
  std::string name;
  uint32_t defaultColor = 0;
  uint32_t customColor = 0;
  bool useDefault = true;
};

using ColorSchemeTable = std::array<TColorScheme, kColorElementCount>;

// The table as it is at start: every custom colour equals its default, every flag set.
ColorSchemeTable DefaultColorSchemeTable();

// The program's table.
ColorSchemeTable& ColorSchemes();

// The colour in use for an element of a table: the default while the flag is set, else the
// custom colour; 0 (black) for a number outside 0..12.
uint32_t SchemeColor(const ColorSchemeTable& table, int element);
// The same for the program's table.
uint32_t GetSchemeColor(int element);

// The colour-name form: a standard colour name where one exists, else "$" and eight
// hexadecimal digits (00, blue, green, red).
std::string ColorToName(uint32_t color);
// Reads a colour name, "$" + hexadecimal digits, "0x" + hexadecimal digits or a decimal number;
// nullopt for anything else or for a value that is not a plain colour.
std::optional<uint32_t> NameToColor(const std::string& text);

// Loads the scheme from the settings: 0, or 183 / 185 with the table unchanged. A missing or
// unreadable value gives the default colour; the flag is set exactly when custom = default.
int LoadColorScheme(ColorSchemeTable& table);
// Saves the colour in use of every element; write failures are ignored.
void SaveColorScheme(const ColorSchemeTable& table);

}  // namespace arl
