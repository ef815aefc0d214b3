// TextField: converts texts read from a file header into the zero-terminated UTF-8 fields of the
// file information record.
#pragma once

#include <cstddef>
#include <string>

namespace wmastream {

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const std::u16string& text);

// Fills the field with the character '0', then writes as much of `utf8` as fits in size - 1 bytes
// without splitting a character, followed by a zero byte. Returns the number of text bytes.
size_t FillTextField(char* field, size_t size, const std::string& utf8);

}  // namespace wmastream
