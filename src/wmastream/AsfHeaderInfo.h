// AsfHeaderInfo: the values of an ASF file's header that the WMA reader's demuxer does not report:
// the file's bit rate and duration (File Properties object) and its first codec's name and
// description (Codec List object).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wmastream {

class FileReadStream;

struct AsfHeaderInfo {
  std::optional<uint32_t> bitrate;      // bits per second (the file's maximum bit rate)
  std::optional<uint64_t> duration100ns;  // play duration less the preroll
  bool hasCodec = false;                // the Codec List names at least one codec
  std::u16string codecName;             // of the first codec listed
  std::u16string codecDescription;
};

// Reads the header object at the start of the stream. False when it is not an ASF header or is
// malformed. The stream position is left anywhere.
bool ReadAsfHeaderInfo(FileReadStream& stream, AsfHeaderInfo& info);

}  // namespace wmastream
