// The per-track ID3 tag maker: the tag block a ripped track stores as its "id3 " chunk, built in
// memory from the looked-up disc (title, artist, album, track number, year and genre).
#pragma once

#include <cstdint>
#include <vector>

#include "CdInfoTypes.h"

namespace arl::rip {

// The 4096-byte tag block of track `track` (1-based); texts are stored as ISO-8859-1.
std::vector<uint8_t> MakeTrackTag(const DiscInfo& disc, int track);

}  // namespace arl::rip
