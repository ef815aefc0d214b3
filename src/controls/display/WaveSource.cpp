/*
 * Reads a WAV file's sample data for the waveform display. ReadDisplayFormat takes the header from
 * the WAV layer, and CheckDisplayFormat rejects layouts the display cannot walk and derives the
 * frame count. FrameReader opens a frame range, checks that the file really holds it, and fills
 * one page-aligned buffer with whole frames on each Next call. BuildPeakCache splits the cache's
 * blocks into up to four segments, each read by its own FrameReader, possibly on a helper thread;
 * the segments write min/max pairs into separate cache ranges and share one byte counter for
 * progress. ScanColumns reads a short range directly into per-column min/max values.
 */
#include "WaveSource.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "DisplayMath.h"
#include "PeakKernels.h"
#include "TimeText.h"
#include "WaveFile.h"

namespace arl::display {

int CheckDisplayFormat(DisplayFormat& f) {
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return kDisplayUnsupported;
  if (f.channels != 1 && f.channels != 2) return kDisplayUnsupported;
  // A frame must hold one sample of every channel; 0 would also divide by zero below.
  if (f.blockAlign == 0 || f.blockAlign < f.channels * f.BytesPerSample()) return kDisplayUnsupported;
  // A trailing partial frame is dropped: a dataSize of 1000 with a blockAlign of 6 gives 166
  // frames.
  f.totalFrames = f.dataSize / f.blockAlign;
  return kDisplayOk;
}

int ReadDisplayFormat(const std::string& fileName, DisplayFormat& format) {
  // The caller's format is zeroed at once and only filled on full success, so every failure leaves
  // it empty.
  format = DisplayFormat{};
  arl::WaveDisplayHeader header;
  const int code = arl::ReadWaveDisplayHeader(fileName, header);
  if (code != 0) return code;
  DisplayFormat f;
  f.channels = header.format.channels;
  f.samplesPerSec = header.format.samplesPerSec;
  f.avgBytesPerSec = header.format.avgBytesPerSec;
  f.blockAlign = header.format.blockAlign;
  f.bitsPerSample = header.format.bitsPerSample;
  f.dataOffset = header.dataOffset;
  f.dataSize = header.dataSize;
  const int check = CheckDisplayFormat(f);
  if (check != 0) return check;
  format = f;
  return kDisplayOk;
}

uint32_t ReadChunkBytes(uint16_t blockAlign) {
  const uint32_t ba = std::max<uint32_t>(blockAlign, 1);
  // Rounding down to a multiple of the block align makes every read end on a frame boundary. The
  // outer max keeps at least one frame when a block align is larger than kReadBufferBytes.
  return std::max<uint32_t>(kReadBufferBytes / ba, 1) * ba;
}

namespace {
// A 64-bit seek lets data offsets beyond the range of a plain long be reached.
bool SeekTo(std::FILE* f, uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}
}  // namespace

// new and delete must be given this same alignment, so both use this constant.
constexpr std::align_val_t kPage{4096};

void FrameReader::PageFree::operator()(uint8_t* p) const { ::operator delete[](p, kPage); }

FrameReader::~FrameReader() { Close(); }

void FrameReader::Close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  buffer_.reset();
  bufferSize_ = 0;
}

int FrameReader::Open(const std::string& fileName, const DisplayFormat& format, uint32_t firstFrame,
                      uint32_t lastFrame) {
  // Reopening releases the previous file and buffer first.
  Close();
  walked_ = 0;
  blockAlign_ = std::max<uint16_t>(format.blockAlign, 1);
  lastFrame = std::min(lastFrame, format.totalFrames);
  // A range past the end collapses to an empty one. A left of totalFrames + 5 gives remaining_ 0,
  // and Next then reports 0 frames at once.
  firstFrame = std::min(firstFrame, lastFrame);
  const uint64_t start = format.dataOffset + static_cast<uint64_t>(firstFrame) * blockAlign_;
  remaining_ = static_cast<uint64_t>(lastFrame - firstFrame) * blockAlign_;
  std::error_code ec;
  // If the size cannot be taken, this is reported as cannot open rather than thrown.
  const uintmax_t length = std::filesystem::file_size(fileName, ec);
  file_ = std::fopen(fileName.c_str(), "rb");
  if (file_ == nullptr || ec) {
    Close();
    return kDisplayCannotOpen;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);  // the buffer below is the only one
  // Frames the data chunk claims but the file does not hold cannot be read.
  if (remaining_ > 0 && start + remaining_ > length) {
    Close();
    return kDisplayReadFailed;
  }
  try {
    bufferSize_ = ReadChunkBytes(blockAlign_);
    buffer_.reset(static_cast<uint8_t*>(::operator new[](bufferSize_, kPage)));
    std::memset(buffer_.get(), 0, bufferSize_);
  } catch (const std::bad_alloc&) {
    Close();
    return kDisplayNoMemory;
  }
  if (!SeekTo(file_, start)) {
    Close();
    return kDisplayReadFailed;
  }
  return kDisplayOk;
}

int FrameReader::Next(const uint8_t*& data, uint32_t& frames) {
  data = buffer_.get();
  frames = 0;
  if (remaining_ == 0) return kDisplayOk;
  if (file_ == nullptr) return kDisplayReadFailed;
  // bufferSize_ and remaining_ are both multiples of the block align, so the division below yields
  // whole frames.
  const auto want = static_cast<size_t>(std::min<uint64_t>(bufferSize_, remaining_));
  const size_t got = std::fread(buffer_.get(), 1, want, file_);
  if (got == 0) return kDisplayReadFailed;
  // A short read is padded with zeros, and the full `want` is still counted, so an unreadable tail
  // reads as silence. Only a read of zero bytes fails.
  if (got < want) std::memset(buffer_.get() + got, 0, want - got);
  remaining_ -= want;
  walked_ += want;
  frames = static_cast<uint32_t>(want / blockAlign_);
  return kDisplayOk;
}

namespace {

inline int SampleAt(const uint8_t* p, uint32_t bytesPerSample) {
  // 8-bit samples are unsigned, 0 to 255; 16-bit samples are little-endian signed.
  if (bytesPerSample == 1) return p[0];
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// Frames [firstBlock × 32, min(lastBlock × 32, total)) into entries firstBlock.. of a cache
// already sized. `walked` counts the bytes read by every segment; progress follows it.
int BuildSegment(const std::string& fileName, const DisplayFormat& format, uint32_t firstBlock, uint32_t lastBlock,
                 PeakCache& cache, PeakBuildControl& control, std::atomic<uint64_t>& walked) {
  const uint32_t channels = format.channels;
  const uint32_t bps = format.BytesPerSample();
  const uint64_t dataBytes = static_cast<uint64_t>(format.totalFrames) * format.blockAlign;
  const auto firstFrame = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{firstBlock} * kBlockFrames, format.totalFrames));
  const auto lastFrame = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{lastBlock} * kBlockFrames, format.totalFrames));
  FrameReader reader;
  int code = reader.Open(fileName, format, firstFrame, lastFrame);
  // The kernel may be null for some layouts; every frame then goes through the per-frame loop.
  const kernels::FullBlocksFn full = kernels::PickFullBlocks(format.bitsPerSample, format.channels, format.blockAlign);
  PeakPair running[2];
  uint32_t inBlock = 0;
  size_t block = firstBlock;
  uint64_t reported = 0;
  while (code == kDisplayOk) {
    const uint8_t* data = nullptr;
    uint32_t frames = 0;
    code = reader.Next(data, frames);
    if (code != kDisplayOk || frames == 0) break;
    uint32_t f = 0;
    while (f < frames) {
      // The kernel is only used at a block boundary, where no partial running min/max is pending.
      // The cancel flag is also polled only there.
      if (inBlock == 0) {
        if (control.cancel.load(std::memory_order_relaxed)) {
          code = kDisplayCancelled;
          break;
        }
        // For a buffer of 10920 frames starting at f = 0, 341 whole blocks go to the kernel, and
        // the last 8 frames go through the loop below.
        const uint32_t whole = (frames - f) / kBlockFrames;
        if (full != nullptr && whole > 0) {
          full(data + static_cast<size_t>(f) * format.blockAlign, whole, cache.channels[0].data() + block,
               channels > 1 ? cache.channels[1].data() + block : nullptr);
          block += whole;
          f += whole * kBlockFrames;
          continue;
        }
      }
      const uint8_t* frame = data + static_cast<size_t>(f) * format.blockAlign;
      for (uint32_t c = 0; c < channels; ++c) {
        const auto v = static_cast<int16_t>(SampleAt(frame + c * bps, bps));
        // The first frame of a block sets both bounds. After that, min <= max holds, so a value
        // can only raise max or lower min, never both.
        if (inBlock == 0) {
          running[c] = {v, v};
        } else if (v > running[c].max) {
          running[c].max = v;
        } else if (v < running[c].min) {
          running[c].min = v;
        }
      }
      ++f;
      if (++inBlock == kBlockFrames) {
        for (uint32_t c = 0; c < channels; ++c) cache.channels[c][block] = running[c];
        ++block;
        inBlock = 0;
      }
    }
    if (code == kDisplayOk && dataBytes > 0) {
      // fetch_add returns the total from before this call. Adding the same delta gives the total
      // across all segments, including this chunk.
      const uint64_t all = walked.fetch_add(reader.BytesWalked() - reported) + (reader.BytesWalked() - reported);
      reported = reader.BytesWalked();
      // Scaling by 99 keeps 100 for the end of the whole build.
      const auto percent =
          static_cast<int>(RoundHalfEven(99.0 * static_cast<double>(all) / static_cast<double>(dataBytes)));
      // Segments report in any order: the shown value only grows.
      int shown = control.progress.load();
      while (percent > shown && !control.progress.compare_exchange_weak(shown, percent)) {
      }
    }
  }
  // Inner segments end on block boundaries, so only the segment reaching the end of the file can
  // leave a short last block here.
  if (code == kDisplayOk && inBlock > 0) {
    for (uint32_t c = 0; c < channels; ++c) cache.channels[c][block] = running[c];
  }
  return code;
}

// Segments worth a thread of their own: large files are read by a few threads at once.
uint32_t SegmentCount(uint64_t dataBytes) {
  // One segment per 64 MiB of data, between 1 and the smaller of 4 and the core count. For
  // example, 300 MiB on 8 cores gives 4 segments, and anything under 128 MiB gives 1.
  constexpr uint64_t kPerSegment = uint64_t{64} << 20;
  const uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<uint32_t>(std::clamp<uint64_t>(dataBytes / kPerSegment, 1, std::min(cores, 4u)));
}

}  // namespace

int BuildPeakCache(const std::string& fileName, const DisplayFormat& format, PeakCache& cache,
                   PeakBuildControl& control) {
  control.progress = 0;
  cache.Clear();
  int code = kDisplayOk;
  {
    const uint32_t channels = format.channels;
    const uint32_t blocks = BlockCount(format.totalFrames);
    const uint64_t dataBytes = static_cast<uint64_t>(format.totalFrames) * format.blockAlign;
    {
      // The file must be readable before memory is taken for its cache.
      FrameReader probe;
      // The probe closes at the end of this scope, before the segments open their own readers.
      code = probe.Open(fileName, format, 0, format.totalFrames);
    }
    if (code == kDisplayOk) {
      try {
        cache.channels.resize(channels);
        for (auto& ch : cache.channels) {
          ch.resize(blocks);  // no temporary third copy, not cleared: every entry is written below
        }
      } catch (const std::bad_alloc&) {
        code = kDisplayNoMemory;
      }
    }
    if (code == kDisplayOk) {
      const uint32_t segments = SegmentCount(dataBytes);
      // This rounds up, so 1000 blocks in 3 segments give ranges [0, 334), [334, 668) and [668,
      // 1000).
      const uint32_t per = (blocks + segments - 1) / segments;
      std::atomic<uint64_t> walked{0};
      std::vector<int> codes(segments, kDisplayOk);
      std::vector<std::thread> helpers;
      try {
        for (uint32_t i = 1; i < segments; ++i)
          helpers.emplace_back([&, i] {
            codes[i] = BuildSegment(fileName, format, i * per, std::min(blocks, (i + 1) * per), cache, control, walked);
          });
      } catch (const std::system_error&) {
        // Fewer threads than asked for: the rest is read here.
        for (uint32_t i = static_cast<uint32_t>(helpers.size()) + 1; i < segments; ++i) codes[i] = -1;
      }
      codes[0] = BuildSegment(fileName, format, 0, std::min(blocks, per), cache, control, walked);
      for (uint32_t i = 1; i < segments; ++i)
        if (codes[i] == -1)
          codes[i] = BuildSegment(fileName, format, i * per, std::min(blocks, (i + 1) * per), cache, control, walked);
      // All helpers are joined before their codes are read, and before `walked` and the locals
      // they reference go out of scope.
      for (std::thread& t : helpers) t.join();
      // A read error outranks a cancel seen by another segment.
      for (const int c : codes)
        if (c != kDisplayOk && (code == kDisplayOk || code == kDisplayCancelled)) code = c;
    }
  }
  // shrink_to_fit gives the memory of a failed build back, not just its entries.
  if (code != kDisplayOk) {
    cache.Clear();
    cache.channels.shrink_to_fit();
  }
  // Progress reaches 100 on failure too, so a waiting caller always sees the build end.
  control.progress = 100;
  return code;
}

int ScanColumns(const std::string& fileName, const DisplayFormat& format, uint32_t left, uint32_t zoom,
                int columns, std::vector<std::vector<ColumnPeak>>& perChannel, int& filled) {
  filled = 0;
  // A zoom of 0 is treated as 1, so the divisions below are safe.
  zoom = std::max<uint32_t>(zoom, 1);
  const uint32_t channels = format.channels;
  const uint32_t bps = format.BytesPerSample();
  perChannel.assign(channels, std::vector<ColumnPeak>(static_cast<size_t>(std::max(columns, 0))));
  const uint64_t want = static_cast<uint64_t>(zoom) * static_cast<uint64_t>(std::max(columns, 0));
  // For a left of 100, a zoom of 7 and 64 columns, 448 frames are wanted, so `last` is the smaller
  // of 548 and totalFrames.
  const auto last = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(left) + want, format.totalFrames));
  FrameReader reader;
  int code = reader.Open(fileName, format, left, last);
  uint64_t index = 0;  // frames walked from `left`
  while (code == kDisplayOk) {
    const uint8_t* data = nullptr;
    uint32_t frames = 0;
    code = reader.Next(data, frames);
    if (code != kDisplayOk || frames == 0) break;
    for (uint32_t f = 0; f < frames; ++f, ++index) {
      // `index` stays below zoom × columns, so `col` stays within the column vector.
      const auto col = static_cast<size_t>(index / zoom);
      const bool first = index % zoom == 0;
      const uint8_t* frame = data + static_cast<size_t>(f) * format.blockAlign;
      for (uint32_t c = 0; c < channels; ++c) {
        const int v = SampleAt(frame + c * bps, bps);
        ColumnPeak& p = perChannel[c][col];
        if (first) {
          p = {v, v};
        } else if (v > p.max) {
          p.max = v;
        } else if (v < p.min) {
          p.min = v;
        }
      }
    }
  }
  // A partial last column counts: 100 frames at zoom 7 fill 15 columns, the last of them from 2
  // frames.
  filled = static_cast<int>((index + zoom - 1) / zoom);
  return code;
}

}  // namespace arl::display
