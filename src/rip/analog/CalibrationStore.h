// The per-disc volume calibration kept in the settings store: "CD Info" holds the TOC strings of
// calibrated discs as "CD ID1", "CD ID2", ... (numbered without gaps) and "Calibration" the
// accepted slider position under the same name.
#pragma once

#include <optional>
#include <string>

namespace arl::analog {

// The stored slider position for the disc, or nullopt when it was never calibrated (or a value
// could not be read).
std::optional<int> LoadCalibration(const std::string& toc);
// Stores `position` for the disc: under its own number when it has one, else under the first
// free number. 0, or the settings store's message number.
int StoreCalibration(const std::string& toc, int position);

}  // namespace arl::analog
