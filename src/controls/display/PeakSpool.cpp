/*
 * Writes a peak file while WAV data arrives in chunks of any size. `Add` gathers bytes into whole
 * blocks of `kBlockFrames` frames, with `carry_` holding an incomplete one. `Blocks` turns each
 * block into one (minimum, maximum) pair per channel, and `pending_` buffers the pairs until
 * `Flush` writes them. The first channel goes into the main file after zeroed header room, and the
 * second into a side file named with ".2". `Finish` appends the side file to the main one, writes
 * the real header over the reserved bytes and deletes the side file. Any write error sets
 * `failed_`, and `Finish` then removes everything that was written.
 */
#include "PeakSpool.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "DisplayMath.h"
#include "PeakFile.h"
#include "PeakKernels.h"
#include "WaveSource.h"

namespace arl::display {

namespace {

// The most pairs buffered per channel; `Blocks` fills in pieces so this limit is reached, then
// flushed.
constexpr std::size_t kPendingEntries = 16384;

// 8-bit samples come back unsigned (0 to 255), and 16-bit ones are sign-extended from
// little-endian bytes, so 0xFF, 0xFF gives -1.
int SampleAt(const uint8_t* p, uint32_t bytesPerSample) {
  if (bytesPerSample == 1) return p[0];
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// One channel's (minimum, maximum) over `frames` frames, one sample at a time.
PeakPair FramePeak(const uint8_t* data, uint32_t frames, uint16_t channel, uint16_t bytesPerSample,
                   uint16_t blockAlign) {
  // Seeds from frame 0, so `frames` must be at least 1; `Blocks` passes `kBlockFrames` and
  // `Finish` passes only a positive count.
  int lo = SampleAt(data + channel * bytesPerSample, bytesPerSample);
  int hi = lo;
  for (uint32_t f = 1; f < frames; ++f) {
    const int v = SampleAt(data + f * blockAlign + channel * bytesPerSample, bytesPerSample);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  return {static_cast<int16_t>(lo), static_cast<int16_t>(hi)};
}

bool PutEntries(std::FILE* f, const std::vector<PeakPair>& entries) {
  if (entries.empty()) return true;
  // Little-endian (minimum, maximum) pairs, as the peak file holds them.
  std::vector<uint8_t> bytes(entries.size() * 4);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto lo = static_cast<uint16_t>(entries[i].min);
    const auto hi = static_cast<uint16_t>(entries[i].max);
    bytes[4 * i] = static_cast<uint8_t>(lo & 0xFF);
    bytes[4 * i + 1] = static_cast<uint8_t>(lo >> 8);
    bytes[4 * i + 2] = static_cast<uint8_t>(hi & 0xFF);
    bytes[4 * i + 3] = static_cast<uint8_t>(hi >> 8);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

PeakSpool::~PeakSpool() { Abandon(); }

void PeakSpool::CloseFiles() {
  if (main_ != nullptr) std::fclose(main_);
  if (side_ != nullptr) std::fclose(side_);
  main_ = side_ = nullptr;
}

void PeakSpool::Abandon() {
  CloseFiles();
  std::error_code ec;
  // Removal errors go into `ec` and are ignored, so files that were never created cause no
  // trouble.
  if (!path_.empty()) std::filesystem::remove(path_, ec);
  if (!sidePath_.empty()) std::filesystem::remove(sidePath_, ec);
  path_.clear();
  sidePath_.clear();
}

int PeakSpool::Open(const std::string& peakFile, uint16_t channels, uint16_t bitsPerSample, uint16_t blockAlign) {
  // Removes any unfinished earlier file before the new one starts.
  Abandon();
  // Only 8- or 16-bit mono or stereo is accepted. `blockAlign` may exceed the sample bytes (16-bit
  // stereo needs at least 4), and any extra bytes in a frame are skipped.
  if ((bitsPerSample != 8 && bitsPerSample != 16) || (channels != 1 && channels != 2) ||
      blockAlign < channels * (bitsPerSample / 8))
    return kDisplayUnsupported;
  channels_ = channels;
  bytesPerSample_ = static_cast<uint16_t>(bitsPerSample / 8);
  blockAlign_ = blockAlign;
  blockBytes_ = std::size_t{kBlockFrames} * blockAlign;
  carry_.clear();
  carry_.reserve(blockBytes_);
  for (auto& p : pending_) {
    p.clear();
    p.reserve(kPendingEntries);
  }
  frames_ = blocks_ = 0;
  failed_ = false;
  path_ = peakFile;
  // A reserved (empty) name is written without truncating it, which would make some file systems
  // push the file to disk when it is closed.
  std::error_code ec;
  // Reserved means an existing regular file of size 0 whose checks raised no error.
  const bool reserved = std::filesystem::is_regular_file(path_, ec) && std::filesystem::file_size(path_, ec) == 0 && !ec;
  main_ = std::fopen(path_.c_str(), reserved ? "r+b" : "wb");
  if (main_ != nullptr && channels_ == 2) {
    sidePath_ = path_ + ".2";
    side_ = std::fopen(sidePath_.c_str(), "wb");
  }
  if (main_ == nullptr || (channels_ == 2 && side_ == nullptr)) {
    Abandon();
    return kDisplayPeakCannotCreate;
  }
  // Room for the header, written once the counts are known.
  const uint8_t head[kPeakFileHeaderBytes] = {};
  // A failed header write is only recorded here; it is reported by `Finish`.
  failed_ = std::fwrite(head, 1, sizeof head, main_) != sizeof head;
  return kDisplayOk;
}

void PeakSpool::Flush() {
  if (!failed_ && main_ != nullptr) {
    // Once `failed_` is set, nothing more is written, but the buffers are still cleared so memory
    // stays bounded.
    failed_ = !PutEntries(main_, pending_[0]) || (channels_ == 2 && !PutEntries(side_, pending_[1]));
  }
  pending_[0].clear();
  pending_[1].clear();
}

void PeakSpool::Blocks(const uint8_t* data, std::size_t count) {
  // A null kernel means none fits this layout, and the per-sample `FramePeak` loop is used
  // instead.
  const kernels::FullBlocksFn full = kernels::PickFullBlocks(static_cast<uint16_t>(bytesPerSample_ * 8), channels_, blockAlign_);
  while (count > 0) {
    // Takes only what fits before the buffer limit. With 16000 pairs pending and 1000 blocks
    // given, 384 go now and the rest after the flush.
    const std::size_t n = std::min(count, kPendingEntries - pending_[0].size());
    const std::size_t at = pending_[0].size();
    // Both channels' buffers are kept the same length, so one index addresses the same block in
    // each.
    for (uint16_t c = 0; c < channels_; ++c) pending_[c].resize(at + n);
    if (full != nullptr) {
      full(data, n, pending_[0].data() + at, channels_ == 2 ? pending_[1].data() + at : nullptr);
    } else {
      for (std::size_t b = 0; b < n; ++b) {
        for (uint16_t c = 0; c < channels_; ++c)
          pending_[c][at + b] = FramePeak(data + b * blockBytes_, kBlockFrames, c, bytesPerSample_, blockAlign_);
      }
    }
    data += n * blockBytes_;
    count -= n;
    blocks_ += n;
    frames_ += uint64_t{n} * kBlockFrames;
    if (pending_[0].size() == kPendingEntries) Flush();
  }
}

void PeakSpool::PartialBlock(const uint8_t* data, uint32_t frames) {
  // Called only from `Finish`, which flushes right after, so this single extra pair needs no limit
  // check.
  for (uint16_t c = 0; c < channels_; ++c) pending_[c].push_back(FramePeak(data, frames, c, bytesPerSample_, blockAlign_));
  ++blocks_;
  frames_ += frames;
}

void PeakSpool::Add(const uint8_t* data, std::size_t bytes) {
  if (main_ == nullptr || bytes == 0) return;
  // Completes the carried block first so the blocks stay in file order.
  if (!carry_.empty()) {
    const std::size_t take = std::min(bytes, blockBytes_ - carry_.size());
    carry_.insert(carry_.end(), data, data + take);
    data += take;
    bytes -= take;
    // Every new byte went into the carry and it is still short of a block.
    if (carry_.size() < blockBytes_) return;
    Blocks(carry_.data(), 1);
    carry_.clear();
  }
  const std::size_t whole = bytes / blockBytes_;
  if (whole > 0) Blocks(data, whole);
  const std::size_t rest = bytes - whole * blockBytes_;
  // Fewer than one block's bytes remain and become the new carry.
  carry_.assign(data + whole * blockBytes_, data + whole * blockBytes_ + rest);
}

int PeakSpool::Finish(uint32_t& frames) {
  frames = 0;
  if (main_ == nullptr) return kDisplayPeakWriteFailed;
  // The last block may hold fewer frames; bytes of a frame never completed count for nothing.
  const auto last = static_cast<uint32_t>(carry_.size() / blockAlign_);
  // For example, 10 carried bytes with `blockAlign` 4 give a last block of 2 frames, and the
  // remaining 2 bytes are dropped.
  if (last > 0) PartialBlock(carry_.data(), last);
  carry_.clear();
  Flush();
  // The header holds the block count in 4 bytes and `frames` is 32-bit, so larger counts fail the
  // file.
  if (blocks_ > UINT32_MAX || frames_ > UINT32_MAX) failed_ = true;
  if (!failed_ && channels_ == 2) {
    // The second channel follows the first.
    failed_ = std::fflush(side_) != 0 || std::fseek(side_, 0, SEEK_SET) != 0;
    std::vector<uint8_t> chunk(kReadBufferBytes);
    // Reopens the side file for reading on the same stream. If that fails, `side_` becomes null so
    // it is not closed a second time.
    std::FILE* in = failed_ ? nullptr : std::freopen(sidePath_.c_str(), "rb", side_);
    side_ = in;
    if (in == nullptr) failed_ = true;
    // Copies in chunks until a short read; `ferror` then tells an error from the end of the file.
    while (!failed_) {
      const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
      if (got > 0 && std::fwrite(chunk.data(), 1, got, main_) != got) failed_ = true;
      if (got < chunk.size()) {
        if (std::ferror(in) != 0) failed_ = true;
        break;
      }
    }
  }
  if (!failed_) {
    uint8_t head[kPeakFileHeaderBytes];
    // The channel count goes in as 2 little-endian bytes, then the block count as 4 little-endian
    // bytes from offset 2.
    head[0] = static_cast<uint8_t>(channels_ & 0xFF);
    head[1] = static_cast<uint8_t>(channels_ >> 8);
    for (int i = 0; i < 4; ++i) head[2 + i] = static_cast<uint8_t>((blocks_ >> (8 * i)) & 0xFF);
    failed_ = std::fseek(main_, 0, SEEK_SET) != 0 || std::fwrite(head, 1, sizeof head, main_) != sizeof head;
  }
  // The close result is checked because buffered writes can still fail at that point.
  const bool closed = std::fclose(main_) == 0;
  main_ = nullptr;
  if (side_ != nullptr) std::fclose(side_);
  side_ = nullptr;
  std::error_code ec;
  if (!sidePath_.empty()) std::filesystem::remove(sidePath_, ec);
  sidePath_.clear();
  if (failed_ || !closed) {
    // `path_` is still set here, so `Abandon` deletes the incomplete main file.
    Abandon();
    return kDisplayPeakWriteFailed;
  }
  path_.clear();  // complete: it is the caller's now
  frames = static_cast<uint32_t>(frames_);
  return kDisplayOk;
}

}  // namespace arl::display
