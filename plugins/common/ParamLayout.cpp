// Reading and writing parameter blocks through their description.
#include "ParamLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace arl::fx {
namespace {

// Path fields take 256 bytes in the block. Reads stop one byte short and writes zero the whole
// width, so the last byte always acts as the terminator.
constexpr std::size_t kPathBytes = 256;

// Copies sizeof(T) bytes starting at byte `offset`, in host byte order. Using memcpy means the
// offset needs no alignment for T.
template <typename T>
T Load(const void* block, uint32_t offset) {
  T v{};
  std::memcpy(&v, static_cast<const uint8_t*>(block) + offset, sizeof v);
  return v;
}

// The write-side counterpart of Load: copies the value's bytes in at `offset`, with no alignment
// needed.
template <typename T>
void Store(void* block, uint32_t offset, T v) {
  std::memcpy(static_cast<uint8_t*>(block) + offset, &v, sizeof v);
}

// A Path field's default is always empty text, and its fallback is ignored. The default is not
// passed through Clamp.
FieldValue DefaultOf(const FieldLayout& f) { return f.kind == FieldKind::Path ? FieldValue{} : FieldValue{f.fallback, {}}; }

// Decodes one field by its kind and then clamps it, so stored values outside the range come back
// clamped rather than rejected. The early default returns skip Clamp.
FieldValue ReadField(const FieldLayout& f, const void* block) {
  FieldValue v;
  switch (f.kind) {
    case FieldKind::Number: {
      const int32_t stored = Load<int32_t>(block, f.offset);
      // In a raw field a stored 0 means "use the default", so 0 itself can never be read back from
      // such a field.
      if (f.raw && stored == 0) return DefaultOf(f);
      // For example, stored 125 with scale 10 reads as 12.5.
      v.number = static_cast<double>(stored) / f.scale;
      break;
    }
    case FieldKind::Choice: {
      const uint32_t stored = Load<uint32_t>(block, f.offset);
      // A stored value below `base` falls back to the default instead of wrapping around as
      // unsigned. For example, with base 1, stored 0 gives the default and stored 3 gives index 2.
      if (stored < f.base) return DefaultOf(f);
      v.number = static_cast<double>(stored - f.base);
      break;
    }
    case FieldKind::Flag:
      // Any nonzero 16-bit value reads as 1.
      v.number = Load<uint16_t>(block, f.offset) != 0 ? 1.0 : 0.0;
      break;
    case FieldKind::Path: {
      const char* p = static_cast<const char*>(block) + f.offset;
      // Bounded by 255, so a block with no terminator still yields at most 255 characters.
      v.text.assign(p, strnlen(p, kPathBytes - 1));
      break;
    }
  }
  return Clamp(f, v);
}

}  // namespace

// Splits `choices` on '|' and keeps empty pieces. "a||b" gives three texts, "a|" gives "a" and "",
// and "" gives one empty text, so every Choice field has at least one entry.
std::vector<std::string> ChoiceTexts(const FieldLayout& field) {
  std::vector<std::string> out;
  std::string all = field.choices;
  std::size_t at = 0;
  while (at <= all.size()) {
    const std::size_t bar = all.find('|', at);
    out.push_back(all.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return out;
}

// Checks a value without changing it. Presets are rejected rather than repaired when this fails.
bool InRange(const FieldLayout& f, const FieldValue& v) {
  switch (f.kind) {
    case FieldKind::Number:
      return std::isfinite(v.number) && v.number >= f.minimum && v.number <= f.maximum;
    case FieldKind::Choice:
      // The value must be a whole index below the count: with three choices, 2.0 passes, while 2.5
      // and 3.0 fail.
      return v.number >= 0 && v.number < static_cast<double>(ChoiceTexts(f).size()) &&
             v.number == std::floor(v.number);
    case FieldKind::Flag:
      return v.number == 0.0 || v.number == 1.0;
    case FieldKind::Path:
      return v.text.size() < kPathBytes && v.text.find('\0') == std::string::npos;
  }
  return false;
}

// Non-finite numbers are replaced by `fallback` before clamping. A Choice is floored and then
// clamped, so 2.7 becomes 2 and -1 becomes 0. A non-finite Choice takes `fallback` as it stands.
FieldValue Clamp(const FieldLayout& f, FieldValue v) {
  switch (f.kind) {
    case FieldKind::Number:
      if (!std::isfinite(v.number)) v.number = f.fallback;
      v.number = std::clamp(v.number, f.minimum, f.maximum);
      break;
    case FieldKind::Choice: {
      const double last = static_cast<double>(ChoiceTexts(f).size()) - 1.0;
      v.number = std::isfinite(v.number) ? std::clamp(std::floor(v.number), 0.0, last) : f.fallback;
      break;
    }
    case FieldKind::Flag:
      v.number = v.number != 0.0 ? 1.0 : 0.0;
      break;
    case FieldKind::Path:
      // An over-long path is dropped completely rather than cut short. Embedded NUL characters are
      // left to InRange.
      if (v.text.size() >= kPathBytes) v.text.clear();
      break;
  }
  return v;
}

Values Defaults(const EffectLayout& layout) {
  Values out;
  for (const FieldLayout& f : layout.fields) out.push_back(DefaultOf(f));
  return out;
}

// The word at byte 0 decides the result. While it is 0, only raw fields come from the block and
// every other field gets its default.
Values ReadBlock(const EffectLayout& layout, const void* block) {
  const bool set = Load<uint32_t>(block, 0) != 0;
  Values out;
  for (const FieldLayout& f : layout.fields) out.push_back(set || f.raw ? ReadField(f, block) : DefaultOf(f));
  return out;
}

// Writes only the first min(fields, values) fields. Extra values are ignored and fields with no
// value keep their old bytes.
void WriteBlock(const EffectLayout& layout, const Values& values, void* block) {
  for (std::size_t i = 0; i < layout.fields.size() && i < values.size(); ++i) {
    const FieldLayout& f = layout.fields[i];
    const FieldValue v = Clamp(f, values[i]);
    switch (f.kind) {
      case FieldKind::Number:
        // lround rounds halves away from zero: -0.25 with scale 10 gives -2.5, which is stored as
        // -3.
        Store<int32_t>(block, f.offset, static_cast<int32_t>(std::lround(v.number * f.scale)));
        break;
      case FieldKind::Choice:
        // For example, index 2 with base 1 is stored as 3.
        Store<uint32_t>(block, f.offset, static_cast<uint32_t>(v.number) + f.base);
        break;
      case FieldKind::Flag:
        Store<uint16_t>(block, f.offset, static_cast<uint16_t>(v.number != 0.0 ? 1 : 0));
        break;
      case FieldKind::Path: {
        char* p = static_cast<char*>(block) + f.offset;
        // Zeroing all 256 bytes first means no tail of a longer earlier path is left behind.
        // Copying at most 255 bytes keeps the last byte 0.
        std::memset(p, 0, kPathBytes);
        std::memcpy(p, v.text.data(), std::min(v.text.size(), kPathBytes - 1));
        break;
      }
    }
  }
  // The word is set after the fields, so even a partial write marks the block as set.
  Store<uint32_t>(block, 0, 1u);
}

// Each call decodes the whole block. The first field whose key matches wins, and an unknown key
// gives 0.0.
double NumberField(const EffectLayout& layout, const void* block, const char* key) {
  const Values values = ReadBlock(layout, block);
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (std::strcmp(layout.fields[i].key, key) == 0) return values[i].number;
  return 0.0;
}

// Works like NumberField, but an unknown key gives empty text.
std::string TextField(const EffectLayout& layout, const void* block, const char* key) {
  const Values values = ReadBlock(layout, block);
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (std::strcmp(layout.fields[i].key, key) == 0) return values[i].text;
  return {};
}

}  // namespace arl::fx
