// The song information that follows a burn-list entry into the WAV files made from it in the
// work folder (decoded, normalised), so the writer finds the titles for the disc's CD-Text there.
#pragma once

#include <string>

#include "BurnList.h"
#include "ID3v2.h"

namespace arl {

// A WAV's "id3 " chunk, an MP3's ID3v2 tag (its ID3v1 tag when it has none), or a WMA file's title
// and artist (read by the VTWmaTags library beside the program, loaded on the first WMA file).
// False when the file carries none, or for a WMA file when that library is missing.
bool ReadEntryTags(const std::string& path, BurnFileKind kind, TID3v2& tag);

// The folder VTWmaTags is loaded from; empty (the default) is the program's folder. For tests,
// before the first WMA file is read.
void SetWmaTagsFolder(const std::string& folder);

// Stores the song information of `source` in `prepared`, a WAV file made from it; nothing happens
// when the source has none or `prepared` already carries its own. A failure to store it only
// leaves the track without titles.
void CarryEntryTags(const std::string& source, BurnFileKind kind, const std::string& prepared);

}  // namespace arl
