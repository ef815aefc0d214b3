// Peaks worked out while a WAV file's data is being written, straight into a peak file (".vtp"):
// a file made block by block (an effect's result) needs no second reading for its display. The
// entries are those the peak build gives for the finished file. Memory stays at a few small
// buffers whatever the length: the second channel waits in a side file until the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PeakCache.h"

namespace arl::display {

class PeakSpool {
 public:
  PeakSpool() = default;
  ~PeakSpool();
  PeakSpool(const PeakSpool&) = delete;
  PeakSpool& operator=(const PeakSpool&) = delete;

  // Starts the peak file `peakFile` for data of this layout: 0, 113 (a layout the display does
  // not show) or 116 (a file cannot be created).
  int Open(const std::string& peakFile, uint16_t channels, uint16_t bitsPerSample, uint16_t blockAlign);
  // The next bytes of the data chunk, cut anywhere (a split frame or block waits for its rest).
  void Add(const uint8_t* data, std::size_t bytes);
  // Completes the peak file for the whole frames added: 0, or 117 when a write failed (the file
  // is gone then). `frames` receives the frame count it describes.
  int Finish(uint32_t& frames);
  // Gives up: removes what was written.
  void Abandon();

 private:
  void Blocks(const uint8_t* data, std::size_t count);
  void PartialBlock(const uint8_t* data, uint32_t frames);
  void Flush();
  void CloseFiles();

  std::string path_;
  std::string sidePath_;
  std::FILE* main_ = nullptr;  // header, then the first channel's entries
  std::FILE* side_ = nullptr;  // the second channel's entries, appended to the main file at the end
  uint16_t channels_ = 0;
  uint16_t bytesPerSample_ = 0;
  uint16_t blockAlign_ = 0;
  std::size_t blockBytes_ = 0;
  std::vector<uint8_t> carry_;  // the start of a block not yet complete
  std::vector<PeakPair> pending_[2];
  uint64_t frames_ = 0;
  uint64_t blocks_ = 0;
  bool failed_ = false;
};

}  // namespace arl::display
