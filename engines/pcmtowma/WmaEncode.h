// The encode loop: streams a PCM WAV file through the resampler and the WMA encoder into an ASF
// file written under a temporary name beside the destination and renamed into place at the end.
#pragma once

#include <cstdint>
#include <string>

#include "WmaFormats.h"
#include "WmaSongInfo.h"

namespace pcmtowma {

// Result of an encoding that stopped because the cancel word was set.
inline constexpr int kCancelled = 129;

// The caller's job words; the loop stores progress with atomic stores and reads cancel.
struct JobWords {
  int32_t* progress = nullptr;
  int32_t* cancel = nullptr;
};

// A PCMtoWMA result code, or kCancelled. Nothing is left at `destination` unless 0 is returned.
int EncodeWavToWma(const std::string& source, const std::string& destination, const OutputFormat& format,
                   const SongInfo& songInfo, const JobWords& words);

}  // namespace pcmtowma
