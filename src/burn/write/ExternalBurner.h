// The external burner: a CD-writing program named by the setting "External Burner", started with
// a playlist of the prepared files as its one argument. The playlist is a temporary ".asx" file
// of the work folder, one "<Ref href = "path"/>" line per file, removed when the program ends.
#pragma once

#include <string>
#include <vector>

namespace arl {

inline constexpr int kMsgNoExternalBurner = 422;
inline constexpr int kMsgPlaylistNotWritten = 423;
inline constexpr int kMsgBurnerNotStarted = 424;

// The configured program when it names an executable file; empty otherwise.
std::string ExternalBurnerProgram();

// The playlist's text ('&', '"', '<' and '>' of a path are written as XML entities).
std::string PlaylistText(const std::vector<std::string>& files);

// Writes the playlist into `folder`, runs the program on it and waits for its end while the
// windows go on painting (input is held back). 0, 422, 423 or 424; nothing is shown.
int RunExternalBurner(const std::string& program, const std::vector<std::string>& files, const std::string& folder);

}  // namespace arl
