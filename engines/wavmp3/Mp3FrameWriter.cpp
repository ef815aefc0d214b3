/*
 * Reassembles encoder output into whole layer III frames. Add appends bytes to a pending buffer
 * and, with FrameLength sizing each frame from its header, writes every complete one. It keeps an
 * unfinished tail and stays failed once a write or parse fails.
 */
#include "Mp3FrameWriter.h"

namespace arl::wavmp3 {

uint32_t Mp3FrameWriter::FrameLength(unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const int layer = (h[1] >> 1) & 3;    // 1 layer III
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return 0;
  static constexpr int kMpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  // MPEG-2 and 2.5 halve and quarter the base rates and use 72 instead of 144. For example, MPEG-1
  // at 44100 Hz and 128 kbit/s gives 18432000 / 44100 = 417 with a remainder, so padding can be
  // real and the frame is 417 or 418 bytes.
  const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
  const uint32_t rate = static_cast<uint32_t>(kRates[rateIndex] / divisor);
  const uint32_t kbps = static_cast<uint32_t>(version == 3 ? kMpeg1[bitrateIndex] : kMpeg2[bitrateIndex]);
  const uint32_t slotsNumerator = (version == 3 ? 144u : 72u) * kbps * 1000u;
  // A frame whose size is a whole number of bytes is never padded.
  if (slotsNumerator % rate == 0) h[2] = static_cast<unsigned char>(h[2] & ~0x02);
  return slotsNumerator / rate + ((h[2] >> 1) & 1);
}

bool Mp3FrameWriter::Add(const unsigned char* data, int count) {
  if (failed_) return false;
  if (count <= 0) return true;
  if (data == nullptr) return !(failed_ = true);
  pending_.insert(pending_.end(), data, data + count);
  size_t at = 0;
  while (pending_.size() - at >= 4) {
    const uint32_t length = FrameLength(pending_.data() + at);
    // A length of 0 marks bytes that are no header; stopping here also keeps the loop from never
    // advancing.
    if (length < 4) return !(failed_ = true);
    if (pending_.size() - at < length) break;
    if (std::fwrite(pending_.data() + at, 1, length, file_) != length) return !(failed_ = true);
    at += length;
    ++frames_;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(at));
  return true;
}

}  // namespace arl::wavmp3
