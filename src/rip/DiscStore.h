// A folder of disc records keyed by TOC string: the discs a user typed in (found again on the next
// look-up of the same TOC) and the cache of earlier look-ups. One JSON file per TOC, named by
// the TOC's hash, written whole through a save file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CdInfoTypes.h"

namespace arl::rip {

class DiscStore {
 public:
  explicit DiscStore(std::string folder) : folder_(std::move(folder)) {}
  // The discs kept for `toc` (empty when none, or the record is unreadable).
  std::vector<DiscInfo> Find(const std::string& toc) const;
  // Keeps `discs` for `toc`, replacing what was there: true when written.
  bool Save(const std::string& toc, const std::vector<DiscInfo>& discs) const;

 private:
  std::string PathFor(const std::string& toc) const;
  std::string folder_;
};

}  // namespace arl::rip
