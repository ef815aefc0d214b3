/*
 * Fills a caller's WmaFileInfo from the path already in its path field. The reader opens that
 * file, its ASF header supplies the bit rate, duration and codec texts, and the texts go into the
 * fixed fields as UTF-8.
 */
#include "FileInfo.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "TextField.h"
#include "WmaReader.h"

namespace wmastream {

// The record is passed byte for byte to C callers; these asserts fail the build if its layout
// moves.
static_assert(sizeof(WmaFileInfo) == 2328, "record size");
static_assert(offsetof(WmaFileInfo, bitrate) == 0, "bitrate offset");
static_assert(offsetof(WmaFileInfo, reserved0) == 4, "reserved offset");
static_assert(offsetof(WmaFileInfo, duration) == 8, "duration offset");
static_assert(offsetof(WmaFileInfo, codecName) == 16, "codec name offset");
static_assert(offsetof(WmaFileInfo, path) == 1040, "path offset");
static_assert(offsetof(WmaFileInfo, codecDescription) == 1300, "codec description offset");
static_assert(offsetof(WmaFileInfo, reserved1) == 2324, "trailing field offset");

int ReadFileInfo(WmaFileInfo& info) {
  // The path must be terminated inside its field.
  const void* end = std::memchr(info.path, '\0', sizeof info.path);
  if (end == nullptr) return WMA_ERR_FILE_INFO;
  const std::string path(info.path);

  WmaReader reader;
  if (!reader.Open(path, 0, 0)) return WMA_ERR_FILE_INFO;
  AsfHeaderInfo header;
  if (!reader.HeaderInfo(header)) return WMA_ERR_FILE_INFO;
  if (!header.hasCodec) return WMA_ERR_FILE_INFO;
  const std::string name = Utf16ToUtf8(header.codecName);
  if (name.empty()) return WMA_ERR_FILE_INFO;
  const std::string description = Utf16ToUtf8(header.codecDescription);

  info.bitrate = header.bitrate.value_or(0);
  // Converts 100 ns units to ms; a missing value gives 0, as for the bit rate.
  info.duration = header.duration100ns.value_or(0) / 10000;
  FillTextField(info.codecName, sizeof info.codecName, name);
  FillTextField(info.codecDescription, sizeof info.codecDescription, description);
  return WMA_OK;
}

}  // namespace wmastream
