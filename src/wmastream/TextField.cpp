/*
 * Turns UTF-16 header text into UTF-8 and copies it into fixed-size character fields. Utf16ToUtf8
 * joins surrogate pairs and encodes each code point in one to four bytes. FillTextField pads the
 * field, cuts the text at a character boundary and zero-terminates it.
 */
#include "TextField.h"

#include <cstring>

namespace wmastream {

std::string Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // A high surrogate followed by a low one forms a single code point. For example, D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written as four bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

size_t FillTextField(char* field, size_t size, const std::string& utf8) {
  if (size == 0) return 0;
  // Bytes past the terminator keep the '0' filler.
  std::memset(field, '0', size);
  // One byte is kept for the terminator, so a field of size 1 gets only the zero byte.
  size_t n = utf8.size() < size - 1 ? utf8.size() : size - 1;
  // Step back over continuation bytes so that no character is cut in half.
  if (n < utf8.size()) {
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  }
  // Example: "ab€" (61 62 E2 82 AC) into a field of size 4 gives n = 3. utf8[3] is the
  // continuation byte 0x82, so n steps back to 2 and only "ab" is copied.
  std::memcpy(field, utf8.data(), n);
  field[n] = '\0';
  return n;
}

}  // namespace wmastream
