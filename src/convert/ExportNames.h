// The names exports give their files.
#pragma once

#include <string>

namespace arl {

// The path with the text after its last dot (in the file name) replaced by `extension` (without
// the dot); a name without a dot gets one appended.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// A batch export's output: the folder (a separator added when missing) and the file name of
// `openedPath` with its last three characters replaced by `extension` ("song.wave" → "song.wmp3").
std::string BatchOutputName(const std::string& folder, const std::string& openedPath, const std::string& extension);

}  // namespace arl
