// The text encodings of ID3v2 frames: every text is held as UTF-8 and read from or written to a
// frame by its encoding byte (0 ISO-8859-1, 1 UTF-16 with byte-order mark, 2 UTF-16BE, 3 UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arl {

// Decodes bytes of encoding `encoding` up to the end or the encoding's terminator (one zero
// byte, or a zero unit for UTF-16) into UTF-8; invalid sequences become U+FFFD. `used`
// (optional) receives the bytes taken, terminator included. An unknown encoding reads as
// ISO-8859-1.
std::string DecodeId3Text(const uint8_t* data, std::size_t size, uint8_t encoding, std::size_t* used = nullptr);

// The encoding byte and bytes a text is written with: ISO-8859-1 when every character has a
// Latin-1 form (so such texts keep their exact bytes), otherwise UTF-16 with a little-endian
// byte-order mark. `terminated` adds the encoding's terminator.
std::vector<uint8_t> EncodeId3Text(const std::string& utf8, bool terminated, uint8_t& encoding);
// The text in the given encoding (0 or 1 as EncodeId3Text chooses), with its terminator if asked.
std::vector<uint8_t> EncodeId3TextAs(const std::string& utf8, uint8_t encoding, bool terminated);

// ISO-8859-1 bytes to UTF-8.
std::string Latin1ToUtf8(const std::string& latin1);
// UTF-8 to ISO-8859-1 when every character has a Latin-1 form; false otherwise.
bool Utf8ToLatin1(const std::string& utf8, std::string& latin1);
// The first `count` characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& utf8, std::size_t count);

}  // namespace arl
