// What the CD information lookup works on and gives back: the disc as its table of contents,
// the discs a source found, and the match code (1 not found, 2 several candidates, 3 exact).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace arl::rip {

inline constexpr int kMatchNotFound = 1;
inline constexpr int kMatchSeveral = 2;
inline constexpr int kMatchExact = 3;

struct DiscInfo {
  std::string artist;
  std::string album;
  std::string year;
  std::string genre;
  std::vector<std::string> titles;  // titles[i] is the title of track i + 1
  std::string source;               // "CD-Text", "CDDB", "MusicBrainz", "Local"
};

// A disc as the lookup sees it: every track of the table of contents in disc order.
struct DiscQuery {
  std::string toc;                 // the TOC string (start + 150 of each track, then the lead-out)
  std::vector<int32_t> offsets;    // start + 150 of each track
  int32_t leadOut = 0;             // lead-out + 150
  std::vector<DiscInfo> cdText;    // the disc's own CD-Text, when it carries any (0 or 1 entry)
};

struct LookupOutcome {
  int match = kMatchNotFound;
  std::vector<DiscInfo> discs;  // one for an exact match, the candidates for several
  int error = 0;                // 0, 129 cancelled, 217 no answer or a broken one
};

// The query of a TOC string (the form of the TOC string is the only input a disc needs).
DiscQuery QueryFromToc(const std::string& toc);

}  // namespace arl::rip
