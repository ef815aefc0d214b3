// One format conversion, widget-free: checks the source and the target, creates the
// destination, then streams the source through channel mixing, libsoxr resampling and, when
// the bit depth drops, TPDF dither into the destination. The destination holds exactly
// round(n × target rate / source rate) frames for n source frames. A failed or cancelled
// conversion deletes the destination. Memory is bounded by one block of each stage.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "FormatRecord.h"
#include "WaveFile.h"

namespace arl::fmthlp {

struct ConvertControl {
  std::atomic<int> progress{0};      // percent
  std::atomic<bool> cancel{false};
};

// round(frames × to / from), halves up, in 64-bit integers.
uint64_t ConvertedFrames(uint64_t frames, uint32_t from, uint32_t to);

class ConvertJob {
 public:
  ConvertJob() = default;
  ~ConvertJob();
  ConvertJob(const ConvertJob&) = delete;
  ConvertJob& operator=(const ConvertJob&) = delete;

  // 0, or a code of FmtHlpCodes.h; on 0 the source is open and the destination created.
  int Prepare(const char* source, const char* destination, const ConvertFormat& target);
  // 0, 101 when cancelled, or a code; deletes the destination unless 0.
  int Run(ConvertControl& control);

  uint64_t sourceFrames() const { return sourceFrames_; }
  uint64_t targetFrames() const { return targetFrames_; }

 private:
  int Convert(ConvertControl& control);
  int WriteFailureCode() const;

  WaveReader reader_;
  WaveWriteHandle writer_ = nullptr;
  std::string destination_;
  ConvertFormat target_;
  uint64_t sourceFrames_ = 0, targetFrames_ = 0;
};

}  // namespace arl::fmthlp
