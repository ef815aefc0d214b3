// The disc-image target: the "blank disc" is a new CUE/BIN pair in the disc-image folder, named
// "Burned CD <n>" with the first number free. Both files are written under temporary names and
// appear only when complete (the BIN first, then the CUE sheet that makes them a disc); an abort
// or a failure leaves nothing behind.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "BurnCodes.h"
#include "BurnTracks.h"

namespace arl::burn {

// The folder is usable when it exists; `bytes` more must fit on its volume: 0, kBurnNoWriter or
// kBurnNoRoom.
int CheckImageFolder(const std::string& folder, uint64_t bytes);

// Writes the image: 0, 129 after a stop request, kBurnTrackNotWritten (audio) or
// kBurnTocNotWritten (the CUE sheet). `cuePath` receives the sheet's path on success.
int WriteImage(const std::string& folder, const std::vector<TrackPlan>& tracks, const DiscText& text,
               BurnStatus& status, const std::atomic<bool>& stop, std::string& cuePath);

}  // namespace arl::burn
