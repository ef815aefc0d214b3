// Helpers of the clean-up benchmarks: timing, running a peer program, memory of this process,
// and a streamed test WAV (never held in memory whole).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

double Now();         // wall seconds
double ThreadCpu();   // CPU seconds of the calling thread
long ResidentKb();    // VmRSS
long PeakResidentKb();  // VmHWM
// Runs a program (output discarded); its exit status, -1 when it could not run.
int Run(const std::vector<std::string>& args);
// A stereo 16-bit WAV of `seconds` of music-like material: a centred voice-like tone with
// vibrato, two side instruments and some noise.
void WriteMix(const std::string& path, uint32_t rate, double seconds);
// Fills `frames` stereo 16-bit frames of the same material, starting at frame `at`.
void MixBlock(int16_t* out, uint64_t at, std::size_t frames, uint32_t rate);
std::string TempFolder();

}  // namespace bench
