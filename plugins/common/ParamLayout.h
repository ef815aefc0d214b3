// Widget-free description of a plug-in's parameter block: which field sits where, its range and
// default. The dialog, the presets and the engine all read and write the block through it.
//
// Every block starts with a 32-bit word at byte 0 that is 1 once the dialog has stored values;
// while it is 0 (the host's zero-filled block) every field reads as its default, except fields
// marked `raw`, which are always read from the block (0 in such a field means the default).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arl::fx {

enum class FieldKind {
  Number,  // int32 holding value × scale, rounded
  Choice,  // uint32 holding the index of one of `choices` plus `base`
  Flag,    // uint16, 0 or 1
  Path,    // char[256], zero-terminated UTF-8
};

struct FieldLayout {
  const char* key;    // stable name used in presets
  const char* label;  // text shown in the dialog
  FieldKind kind;
  uint32_t offset;
  double minimum = 0.0;
  double maximum = 0.0;
  double fallback = 0.0;  // default value (Choice: index; Flag: 0/1)
  double scale = 1.0;     // Number: stored = value × scale
  const char* choices = "";  // Choice: texts separated by '|'
  uint32_t base = 0;         // Choice: stored = index + base
  bool raw = false;
  const char* suffix = "";  // unit shown after a number
  bool band = false;        // drawn as a vertical slider in a row of bands
};

struct EffectLayout {
  const char* name;         // effect name (GetEffectInfo's first text)
  const char* description;  // second text
  const char* maker;        // third text
  const char* engine;       // engine library file name
  uint32_t blockSize;       // parameter block size
  std::vector<FieldLayout> fields;
};

// One field's value: numbers, choices and flags as a double, paths as text.
struct FieldValue {
  double number = 0.0;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

using Values = std::vector<FieldValue>;  // in the order of EffectLayout::fields

Values Defaults(const EffectLayout& layout);
Values ReadBlock(const EffectLayout& layout, const void* block);
// Writes every field and sets the word at byte 0 to 1.
void WriteBlock(const EffectLayout& layout, const Values& values, void* block);
// Clamps numbers into their range, choices to a valid index, flags to 0/1.
FieldValue Clamp(const FieldLayout& field, FieldValue value);
bool InRange(const FieldLayout& field, const FieldValue& value);
std::vector<std::string> ChoiceTexts(const FieldLayout& field);

// Reads one field straight from a block, as the engine does (the default while the block is unset).
double NumberField(const EffectLayout& layout, const void* block, const char* key);
std::string TextField(const EffectLayout& layout, const void* block, const char* key);

}  // namespace arl::fx
