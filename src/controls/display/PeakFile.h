// Peak files (".vtp"): the peak cache saved beside a WAV file so that it can be reopened
// without a rebuild. Layout, little-endian: u16 channel count, u32 block count per channel,
// then for each channel in turn block-count pairs of (i16 minimum, i16 maximum).
#pragma once

#include <cstdint>
#include <string>

#include "PeakCache.h"

namespace arl::display {

inline constexpr uint64_t kPeakFileHeaderBytes = 6;

// Writes the cache to a new file that replaces `fileName` only when complete: 0, 116 (cannot be
// created), 117 (write failed). The block count is that of the first channel.
int WritePeakFile(const std::string& fileName, const PeakCache& cache);

// Whether a peak file may be used for a WAV file: 0, 121 when the WAV file was written later
// (a missing peak file counts as older), 118 when the WAV file's time cannot be read.
int CheckPeakFileTime(const std::string& peakFile, const std::string& waveFile);

// Checks the counts a peak file starts with against the file it describes and against the
// file's own length: 0 or 121.
int CheckPeakFileHeader(uint16_t channels, uint32_t blocks, uint64_t fileLength, uint16_t expectedChannels,
                        uint32_t expectedBlocks);

// Reads a peak file for a WAV file with `expectedChannels` channels and `expectedBlocks`
// blocks: 0, 119 (cannot open), 120 (read failed or short), 121 (counts differ or the length
// does not match the counts). The cache is emptied on failure; nothing beyond the file's
// length is read and nothing is allocated before the counts are checked.
int ReadPeakFile(const std::string& fileName, uint16_t expectedChannels, uint32_t expectedBlocks,
                 PeakCache& cache);

}  // namespace arl::display
