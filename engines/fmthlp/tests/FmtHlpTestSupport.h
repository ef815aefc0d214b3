// Loads VTFmtHlp from the program folder and reads/writes the small WAV fixtures of its tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FmtHlp.h"
#include "WaveFormat.h"

namespace arltest {

struct FmtHlpLibrary {
  FmtHlpLibrary();
  ~FmtHlpLibrary();
  FmtHlpLibrary(const FmtHlpLibrary&) = delete;
  FmtHlpLibrary& operator=(const FmtHlpLibrary&) = delete;
  void* lib = nullptr;
  PFN_AudioShowConvertDialog showDialog = nullptr;
  PFN_AudioConvert convert = nullptr;
  PFN_AudioConvertHandleCall isOver = nullptr, progress = nullptr, reason = nullptr, cancel = nullptr,
                             close = nullptr;
};

struct PcmData {
  arl::WaveFormat format;
  std::vector<double> samples;  // interleaved, full scale 1
  std::size_t frames() const { return samples.size() / format.channels; }
};

// Writes a WAV of sines (one frequency per channel) at the given format.
void WriteToneWave(const std::string& path, uint32_t rate, uint16_t bits, uint16_t channels, double seconds);
PcmData ReadWave(const std::string& path);
// Runs a program with an argument list; its exit status.
int RunProgram(const std::string& program, const std::vector<std::string>& args);
// SNR of `test` against `reference` over their common length, in dB.
double SnrDb(const PcmData& reference, const PcmData& test);

}  // namespace arltest
