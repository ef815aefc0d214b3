// Writes libshine's output as whole MPEG audio frames. libshine leaves the last bits of its
// final frame in its bit cache (the file would end in a cut-off frame) and, where a frame's
// size is a whole number of bytes, can mark every frame as padded although it writes none; the
// writer keeps back the incomplete tail and gives each header the padding its frame really has.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace arl::wavmp3 {

class Mp3FrameWriter {
 public:
  explicit Mp3FrameWriter(std::FILE* file) : file_(file) {}

  // Appends encoder output; writes every frame that is now complete. False on a write failure
  // or when the bytes are not a frame sequence.
  bool Add(const unsigned char* data, int count);
  // Bytes held back (the start of an unfinished frame); dropped when the file is closed.
  size_t pending() const { return pending_.size(); }
  uint64_t framesWritten() const { return frames_; }
  bool failed() const { return failed_; }

  // Length in bytes of the frame whose header is `h` with its padding bit corrected in place;
  // 0 when `h` is no layer III header.
  static uint32_t FrameLength(unsigned char* h);

 private:
  std::FILE* file_;
  std::vector<unsigned char> pending_;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace arl::wavmp3
