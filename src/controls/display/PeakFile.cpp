/*
 * Saves and loads the peak cache in the header-plus-pairs layout and checks whether a saved file
 * fits its WAV file. Writing goes to a temporary file in the target's folder, which is renamed
 * over the target only after every byte was written and the file closed. Reading checks the header
 * counts against the expected ones and the file length before allocating anything, then fills each
 * channel either straight from the file when the in-memory pair layout matches the stored one, or
 * through a chunk buffer decoded byte by byte. CheckPeakFileTime is a separate check that
 * ReadPeakFile does not call.
 */
#include "PeakFile.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "DisplayMath.h"
#include "TempFiles.h"
#include "WaveSource.h"

namespace arl::display {

namespace {

// 65520 bytes hold 16380 four-byte pairs per read or write.
constexpr size_t kEntriesPerChunk = kReadBufferBytes / 4;
// A peak pair in memory is two little-endian 16-bit values, minimum first, exactly as stored.
constexpr bool kPairsAsStored = std::endian::native == std::endian::little && sizeof(PeakPair) == 4 &&
                                offsetof(PeakPair, min) == 0 && offsetof(PeakPair, max) == 2;

// Byte-wise decoding gives little-endian values on any host.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// A short fwrite count counts as a failure.
bool WriteAll(std::FILE* f, const uint8_t* p, size_t n) { return std::fwrite(p, 1, n, f) == n; }

}  // namespace

int WritePeakFile(const std::string& fileName, const PeakCache& cache) {
  namespace fs = std::filesystem;
  const fs::path parent = fs::path(fileName).parent_path();
  // A bare file name has an empty parent, so the current folder is used; the rename then stays
  // within one folder.
  const std::string folder = (parent.empty() ? fs::path(".") : parent).string();
  // Written beside the target under a unique name, then moved over it once complete.
  const std::string temp = arl::CreateTempFile(folder, arl::kTempPrefixEditor);
  if (temp.empty()) return kDisplayPeakCannotCreate;
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  std::error_code ec;
  if (f == nullptr) {
    fs::remove(temp, ec);
    return kDisplayPeakCannotCreate;
  }
  // Every channel is written with the first channel's block count.
  const uint32_t blocks = cache.Blocks();
  bool ok = true;
  uint8_t head[kPeakFileHeaderBytes];
  PutU16(head, static_cast<uint16_t>(cache.channels.size()));
  PutU32(head + 2, blocks);
  ok = WriteAll(f, head, sizeof head);
  std::vector<uint8_t> chunk(kEntriesPerChunk * 4);
  for (size_t c = 0; ok && c < cache.channels.size(); ++c) {
    const PeakList& entries = cache.channels[c];
    // `ok` in the loop conditions stops writing at the first failure.
    for (size_t i = 0; ok && i < blocks; i += kEntriesPerChunk) {
      const size_t n = std::min<size_t>(kEntriesPerChunk, blocks - i);
      for (size_t k = 0; k < n; ++k) {
        // A channel shorter than the first is padded with (0, 0).
        const PeakPair p = i + k < entries.size() ? entries[i + k] : PeakPair{};
        // Casting to uint16 keeps the two's-complement bits: −1 is stored as 0xFFFF.
        PutU16(&chunk[4 * k], static_cast<uint16_t>(p.min));
        PutU16(&chunk[4 * k + 2], static_cast<uint16_t>(p.max));
      }
      ok = WriteAll(f, chunk.data(), 4 * n);
    }
  }
  // fclose can fail while flushing buffered data, so its result counts as a write failure.
  if (std::fclose(f) != 0) ok = false;
  if (ok) {
    // Until this rename succeeds, any existing peak file stays as it was.
    fs::rename(temp, fileName, ec);
    ok = !ec;
  }
  if (!ok) {
    fs::remove(temp, ec);
    return kDisplayPeakWriteFailed;
  }
  return kDisplayOk;
}

int CheckPeakFileTime(const std::string& peakFile, const std::string& waveFile) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_time_type wave = fs::last_write_time(waveFile, ec);
  if (ec) return kDisplayFileTimes;
  const fs::file_time_type peak = fs::last_write_time(peakFile, ec);
  if (ec) return kDisplayPeakStale;  // a missing peak file counts as older
  // Equal times leave the peak file usable.
  return wave > peak ? kDisplayPeakStale : kDisplayOk;
}

int CheckPeakFileHeader(uint16_t channels, uint32_t blocks, uint64_t fileLength, uint16_t expectedChannels,
                        uint32_t expectedBlocks) {
  // A count of 0 channels is refused even when 0 is expected.
  if (blocks != expectedBlocks || channels != expectedChannels || channels == 0) return kDisplayPeakStale;
  // 64-bit arithmetic keeps the product from overflowing: 2 channels of 1000 blocks need 6 + 8000
  // = 8006 bytes.
  const uint64_t needed = kPeakFileHeaderBytes + static_cast<uint64_t>(channels) * blocks * 4;
  if (fileLength != needed) return kDisplayPeakStale;
  return kDisplayOk;
}

int ReadPeakFile(const std::string& fileName, uint16_t expectedChannels, uint32_t expectedBlocks,
                 PeakCache& cache) {
  cache.Clear();
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (f == nullptr) return kDisplayPeakCannotOpen;
  // Unbuffered, because every read is a large chunk going straight to its destination.
  std::setvbuf(f, nullptr, _IONBF, 0);
  int code = kDisplayOk;
  std::error_code ec;
  // The size comes from the filesystem, not the header, so a header claiming more data than the
  // file holds is rejected.
  const uintmax_t length = std::filesystem::file_size(fileName, ec);
  uint8_t head[kPeakFileHeaderBytes];
  if (ec || std::fread(head, 1, sizeof head, f) != sizeof head) {
    code = kDisplayPeakReadFailed;
  } else {
    const uint16_t channels = GetU16(head);
    const uint32_t blocks = GetU32(head + 2);
    code = CheckPeakFileHeader(channels, blocks, length, expectedChannels, expectedBlocks);
    if (code == kDisplayOk) {
      try {
        // Sizing happens only after the header check and may throw bad_alloc, caught below.
        cache.channels.resize(channels);
        for (auto& ch : cache.channels) ch.resize(blocks);
        std::vector<uint8_t> chunk(kEntriesPerChunk * 4);
        for (size_t c = 0; code == kDisplayOk && c < channels; ++c) {
          PeakList& entries = cache.channels[c];
          for (size_t i = 0; i < blocks; i += kEntriesPerChunk) {
            const size_t n = std::min<size_t>(kEntriesPerChunk, blocks - i);
            if constexpr (kPairsAsStored) {
              // The entries in memory are laid out as in the file: read straight into them.
              if (std::fread(entries.data() + i, 1, 4 * n, f) != 4 * n) {
                code = kDisplayPeakReadFailed;
                // The break leaves the chunk loop, and the channel loop then stops on `code`.
                break;
              }
              continue;
            }
            if (std::fread(chunk.data(), 1, 4 * n, f) != 4 * n) {
              code = kDisplayPeakReadFailed;
              break;
            }
            for (size_t k = 0; k < n; ++k) {
              // The uint16 read back as int16 restores negative values.
              entries[i + k] = {static_cast<int16_t>(GetU16(&chunk[4 * k])),
                                static_cast<int16_t>(GetU16(&chunk[4 * k + 2]))};
            }
          }
        }
      } catch (const std::bad_alloc&) {
        code = kDisplayNoMemory;
      }
    }
  }
  std::fclose(f);
  if (code != kDisplayOk) {
    // On any failure the cache is emptied and its capacity released, so no partial data remains.
    cache.Clear();
    cache.channels.shrink_to_fit();
  }
  return code;
}

}  // namespace arl::display
