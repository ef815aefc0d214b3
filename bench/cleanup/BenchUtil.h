// Helpers of the clean-up benchmarks: thread CPU time and a streamed test WAV (never held in
// memory whole). The clock, peer programs and memory are in bench/support.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

double ThreadCpu();   // CPU seconds of the calling thread
// A stereo 16-bit WAV of `seconds` of music-like material: a centred voice-like tone with
// vibrato, two side instruments and some noise.
void WriteMix(const std::string& path, uint32_t rate, double seconds);
// Fills `frames` stereo 16-bit frames of the same material, starting at frame `at`.
void MixBlock(int16_t* out, uint64_t at, std::size_t frames, uint32_t rate);
std::string TempFolder();

}  // namespace bench
