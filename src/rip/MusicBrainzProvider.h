// Look-up through the MusicBrainz web service: the disc id from libdiscid, then the service's
// disc-id look-up over Qt Network, on the calling thread with an event loop of its own.
#pragma once

#include <atomic>
#include <string>

#include "CdInfoTypes.h"

namespace arl::rip {

inline constexpr const char* kDefaultMusicBrainzUrl = "https://musicbrainz.org";

// The MusicBrainz disc id of the query (empty when the TOC cannot give one).
std::string MusicBrainzDiscId(const DiscQuery& query);
// Blocks until the answer, `timeoutMs`, or `cancel` becoming true (then error 129).
LookupOutcome MusicBrainzLookup(const DiscQuery& query, const std::string& baseUrl, int timeoutMs,
                                const std::atomic<bool>* cancel);

}  // namespace arl::rip
