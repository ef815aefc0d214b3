// The CUE sheet of a written disc image: one BINARY file of raw CD audio, its tracks with their
// start times, and the disc and track CD-Text (title, performer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arl::burn {

struct CueTrack {
  int32_t start = 0;  // sector of INDEX 01 in the file
  std::string title, performer;
};

// A text as a CUE sheet and CD-Text carry it: ISO-8859-1 (other characters become '?'), no
// control characters, double quotes turned into single ones, at most 80 bytes.
std::string CdText(const std::string& utf8);

// "mm:ss:ff" of a sector count (75 sectors a second).
std::string CueTime(int32_t sectors);

std::string BuildCueSheet(const std::string& binName, const std::string& discTitle,
                          const std::string& discPerformer, const std::vector<CueTrack>& tracks);

}  // namespace arl::burn
