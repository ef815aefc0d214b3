// The song information a WMA file carries over from its source: the source's "id3 " chunk, else
// an ID3v2 tag at its start, else an ID3v1 tag at its end; as metadata keys of the ASF writer,
// in UTF-8.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pcmtowma {

using SongInfo = std::vector<std::pair<std::string, std::string>>;

// Empty when the source has no song information.
SongInfo ReadSongInfo(const std::string& sourcePath);

// ISO-8859-1 bytes as UTF-8.
std::string Latin1ToUtf8(const std::string& text);

}  // namespace pcmtowma
