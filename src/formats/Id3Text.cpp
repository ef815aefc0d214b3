/*
 * Converts between the program's UTF-8 strings and the text bytes of ID3v2 frames. Decoding goes
 * through NextUtf8 or DecodeUtf16 to code points and back through AppendUtf8, so malformed input
 * becomes U+FFFD. Encoding splits UTF-8 into code points with Characters and writes ISO-8859-1 or
 * little-endian UTF-16 with a byte-order mark. EncodeId3Text chooses between the two by trying
 * Utf8ToLatin1 first. The functions share no state.
 */
#include "Id3Text.h"

namespace arl {

namespace {

// Stands in for each rejected UTF-8 lead byte and each unpaired UTF-16 surrogate.
constexpr char32_t kReplacement = 0xFFFD;

// Picks 1 to 4 bytes by the code point's range; e.g. U+00E9 is below 0x800, giving 0xC0|(0xE9>>6)
// = 0xC3 and 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The next character of UTF-8 text at `i` (advanced); invalid bytes give U+FFFD one at a time.
char32_t NextUtf8(const uint8_t* p, std::size_t n, std::size_t& i) {
  const uint8_t b = p[i];
  if (b < 0x80) {
    ++i;
    return b;
  }
  std::size_t length = 0;
  char32_t c = 0;
  // The lead-byte ranges already exclude 0xC0 and 0xC1 (only overlong forms) and 0xF5 and above
  // (past U+10FFFF); stray continuation bytes 0x80 to 0xBF fall to the else branch.
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
    c = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    c = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    c = b & 0x07u;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + length > n) {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) {
      // On any failure only the lead byte is consumed, so the following bytes are tried again as
      // starts of their own; e.g. bytes E2 41 give U+FFFD, then 'A'.
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (p[i + k] & 0x3Fu);
  }
  // Two-byte overlongs cannot reach here, so only three- and four-byte values below their minimum
  // are checked, along with surrogates and values past U+10FFFF.
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return c;
}

std::u32string Characters(const std::string& utf8) {
  std::u32string out;
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) out.push_back(NextUtf8(p, utf8.size(), i));
  return out;
}

// Reads two-byte units from `i` until a zero unit, which is consumed, and combines a high
// surrogate with a following low one; e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// U+1F600.
std::string DecodeUtf16(const uint8_t* p, std::size_t n, bool bigEndian, std::size_t& i) {
  std::string out;
  auto unit = [&](std::size_t at) {
    return static_cast<char16_t>(bigEndian ? (p[at] << 8) | p[at + 1] : p[at] | (p[at + 1] << 8));
  };
  while (i + 1 < n) {
    const char16_t u = unit(i);
    i += 2;
    if (u == 0) return out;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      const char16_t low = unit(i);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        i += 2;
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
  }
  // Without a terminator every byte counts as used, including an odd trailing byte that makes no
  // whole unit.
  i = n;
  return out;
}

}  // namespace

// For encoding 1, a byte-order mark is skipped and sets the byte order; without one the bytes are
// read little-endian. Encoding 2 is always read big-endian. Every other encoding stops at the
// first zero byte.
std::string DecodeId3Text(const uint8_t* data, std::size_t size, uint8_t encoding, std::size_t* used) {
  std::string out;
  std::size_t i = 0;
  if (encoding == 1 || encoding == 2) {
    bool bigEndian = encoding == 2;
    if (encoding == 1 && size >= 2) {
      if (data[0] == 0xFF && data[1] == 0xFE) {
        i = 2;
      } else if (data[0] == 0xFE && data[1] == 0xFF) {
        bigEndian = true;
        i = 2;
      }
    }
    out = DecodeUtf16(data, size, bigEndian, i);
  } else {
    for (; i < size && data[i] != 0;) {
      if (encoding == 3) {
        AppendUtf8(out, NextUtf8(data, size, i));
      } else {
        AppendUtf8(out, data[i++]);
      }
    }
    // The terminator is counted in `used` only when a zero byte was actually found before the end.
    if (i < size) ++i;  // the terminator
  }
  if (used != nullptr) *used = i;
  return out;
}

// Encoding 0 writes characters above 0xFF as '?'. Any other value gives little-endian UTF-16 after
// an FF FE mark; e.g. U+1F600 becomes D83D DE00, written as bytes 3D D8 00 DE.
std::vector<uint8_t> EncodeId3TextAs(const std::string& utf8, uint8_t encoding, bool terminated) {
  std::vector<uint8_t> out;
  if (encoding == 0) {
    for (const char32_t c : Characters(utf8)) out.push_back(static_cast<uint8_t>(c <= 0xFF ? c : '?'));
    if (terminated) out.push_back(0);
    return out;
  }
  out = {0xFF, 0xFE};
  auto put = [&out](char32_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>((u >> 8) & 0xFF));
  };
  for (const char32_t c : Characters(utf8)) {
    if (c >= 0x10000) {
      put(0xD800 + ((c - 0x10000) >> 10));
      put(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      put(c);
    }
  }
  if (terminated) out.insert(out.end(), {0, 0});
  return out;
}

// Only the success of Utf8ToLatin1 is used; its output is dropped. Invalid UTF-8 decodes to
// U+FFFD, which is above 0xFF, so such text is written as UTF-16.
std::vector<uint8_t> EncodeId3Text(const std::string& utf8, bool terminated, uint8_t& encoding) {
  std::string latin1;
  encoding = Utf8ToLatin1(utf8, latin1) ? 0 : 1;
  return EncodeId3TextAs(utf8, encoding, terminated);
}

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string out;
  for (const char c : latin1) AppendUtf8(out, static_cast<uint8_t>(c));
  return out;
}

// Stops at the first character above 0xFF. `latin1` then holds only the characters before it.
bool Utf8ToLatin1(const std::string& utf8, std::string& latin1) {
  latin1.clear();
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = NextUtf8(p, utf8.size(), i);
    if (c > 0xFF) return false;
    latin1.push_back(static_cast<char>(c));
  }
  return true;
}

// Counts characters the way NextUtf8 steps, so each invalid byte counts as one. The cut always
// falls between whole sequences, and a `count` past the end returns the whole text.
std::string Utf8Prefix(const std::string& utf8, std::size_t count) {
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  std::size_t i = 0;
  for (std::size_t k = 0; k < count && i < utf8.size(); ++k) NextUtf8(p, utf8.size(), i);
  return utf8.substr(0, i);
}

}  // namespace arl
