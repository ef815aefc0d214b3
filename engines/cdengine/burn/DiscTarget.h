// The real-writer target on libburn: finding the writers, checking that the writer holds a blank
// CD-R or CD-RW with room for the tracks at the chosen speed, and writing the tracks disc-at-once
// as audio with CD-Text.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "BurnCodes.h"
#include "BurnTracks.h"

namespace arl::burn {

// Number of drives that can write CD-R media.
int CountDiscWriters();

// Grabs the writer at `address` (empty: the first writer found) and checks it and its disc for
// `sectors` of audio (0: the disc is not measured): 0 or a status code.
int CheckDisc(const std::string& address, int32_t speed, int64_t sectors);

// Writes the tracks: 0, 129 after a stop request, or a result code.
int WriteDisc(const std::string& address, int32_t speed, const std::vector<TrackPlan>& tracks, const DiscText& text,
              BurnStatus& status, const std::atomic<bool>& stop);

}  // namespace arl::burn
