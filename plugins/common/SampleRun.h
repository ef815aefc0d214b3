// Runs whose output matches their input frame for frame: the block is decoded to signed sample
// units, worked on in place and encoded again. The selection's position and length are known.
#pragma once

#include <cstdint>
#include <vector>

#include "EngineRun.h"

namespace arl::fx {

class SampleRun : public EngineRun {
 public:
  int32_t Start(const RunSetup& setup) final;
  int32_t Process(const uint8_t* in, uint32_t inBytes, uint8_t* out, uint32_t outCapacity,
                  uint32_t& outBytes) final;

 protected:
  // Called by Start once the format and the selection are known; 0 or an ARL_FX_* code.
  virtual int32_t Prepare(const RunSetup& setup) = 0;
  // Works on `frames` interleaved frames in place; `first` is the frame's index in the selection.
  virtual int32_t Work(double* samples, std::size_t frames, uint64_t first) = 0;

  const ArlWaveFormatEx& format() const { return format_; }
  int channels() const { return format_.nChannels; }
  int bits() const { return format_.wBitsPerSample; }
  // Works out selectionFrames() (needs the source path for a whole-file run).
  int32_t LoadSelection(const RunSetup& setup);
  // Frames in the selection (the whole file's data when nothing is selected).
  uint64_t selectionFrames() const { return selectionFrames_; }

 private:
  ArlWaveFormatEx format_{};
  uint64_t selectionFrames_ = 0;
  uint64_t done_ = 0;
  std::vector<double> samples_;
};

// The selection's byte range [start, end) in the source's data; with no selection the whole data.
// 0, ARL_FX_NO_SOURCE when the file cannot be opened or ARL_FX_READ_FAILED when it is no PCM WAV.
int32_t SelectionRange(const RunSetup& setup, uint32_t& start, uint32_t& end);

}  // namespace arl::fx
