// The encode loop of the converter libraries: streams a PCM WAV file through the resampler and an
// FFmpeg encoder into a container file written under a temporary name beside the destination and
// renamed into place at the end.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pcmtowma {

// Result of an encoding that stopped because the cancel word was set.
inline constexpr int kCancelled = 129;

// The caller's job words; the loop stores progress with atomic stores and reads cancel.
struct JobWords {
  int32_t* progress = nullptr;
  int32_t* cancel = nullptr;
};

// What to write: container and encoder (FFmpeg names) and the encoded stream's format.
struct EncodeTarget {
  const char* muxer = "asf";
  const char* encoder = "wmav2";
  uint32_t sampleRate = 44100;
  uint16_t channels = 2;
  int64_t bitRate = 0;  // 0: the encoder's own
  std::vector<std::pair<std::string, std::string>> metadata;  // container keys, UTF-8
};

// Codes the loop returns besides kCancelled (the PCMtoWMA numbering): 0 done, 2 muxer or
// resampler missing, 3 encoder missing, 4 source not usable or format refused by the encoder,
// 5 source unreadable, 6 a file could not be opened or created, 7 encoding or writing failed.
// Nothing is left at `destination` unless 0 is returned.
int EncodeWavFile(const std::string& source, const std::string& destination, const EncodeTarget& target,
                  const JobWords& words);

}  // namespace pcmtowma
