/*
 * Memory and list work of the peak cache: large blocks come from anonymous mappings on Unix builds
 * without the address sanitizer, otherwise from operator new. CacheColumns reduces a channel's
 * entries to per-column minima and maxima, and MakePoints, through CachePoints or DirectPoints,
 * turns those into two points per column. BlocksInsideCut finds the entries a cut drops;
 * RemoveRangeFromCache uses it to build a new cache, and CutCache swaps that in only on success.
 */
#include "PeakCache.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__unix__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>
#define ARL_PEAKS_FROM_MMAP 1
#endif

#include "DisplayMath.h"
#include "PeakKernels.h"

namespace arl::display {

void* AllocateLarge(std::size_t bytes) {
#if defined(ARL_PEAKS_FROM_MMAP)
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // Throwing bad_alloc makes a failed mapping look the same as a failed operator new to the code
  // that catches it.
  if (p == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Large pages where the block allows it: fewer page faults while the cache fills.
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  // The start is rounded up and the end down to 2 MiB; a block at 3 MiB of 6 MiB gives 4 MiB to 8
  // MiB.
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + kLarge - 1) & ~(kLarge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kLarge - 1);
  // Advice is given only when at least one whole aligned 2 MiB region lies inside the block.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  return p;
#else
  return ::operator new(bytes);
#endif
}

void FreeLarge(void* p, std::size_t bytes) {
#if defined(ARL_PEAKS_FROM_MMAP)
  // munmap gets the byte count the allocator passes back, n × sizeof(T).
  if (p != nullptr) ::munmap(p, bytes);
#else
  (void)bytes;
  ::operator delete(p);
#endif
}

int CacheColumns(const PeakList& blocks, uint32_t left, uint32_t step, int columns,
                 std::vector<ColumnPeak>& out) {
  // Every column starts as (0, 0); a negative column count gives an empty list.
  out.assign(static_cast<size_t>(std::max(columns, 0)), ColumnPeak{});
  const size_t count = blocks.size();
  // At least one block per column: a step of 100 gives 3 blocks, and a step below 32 still
  // advances one whole block per column.
  const size_t per = std::max<uint32_t>(step / kBlockFrames, 1);
  // The first block is rounded down: left 70 starts at block 2.
  size_t j = left / kBlockFrames;
  int k = 0;
  // The loop stops at the last block, and the columns after it keep (0, 0); k is the filled count.
  for (; k < columns && j < count; ++k) {
    // The last column may take fewer than `per` blocks.
    const size_t end = std::min(count, j + per);
    const PeakPair p = kernels::RunMinMax(blocks.data() + j, end - j);
    out[static_cast<size_t>(k)] = {p.min, p.max};
    j = end;
  }
  return k;
}

namespace {
std::vector<DrawPoint> MakePoints(const std::vector<ColumnPeak>& cols, int filled, int columns, int axis,
                                  int band, int bits, bool minFirst) {
  std::vector<DrawPoint> pts(static_cast<size_t>(std::max(columns, 0)) * 2);
  for (int x = 0; x < columns; ++x) {
    DrawPoint a{x, axis};
    DrawPoint b{x, axis};
    if (x < filled) {
      const ColumnPeak& c = cols[static_cast<size_t>(x)];
      a.y = SampleY(axis, band, minFirst ? c.min : c.max, bits);
      b.y = SampleY(axis, band, minFirst ? c.max : c.min, bits);
    }
    pts[2 * static_cast<size_t>(x)] = a;
    pts[2 * static_cast<size_t>(x) + 1] = b;
  }
  return pts;
}
}  // namespace

std::vector<DrawPoint> CachePoints(const std::vector<ColumnPeak>& cols, int filled, int columns, int axis,
                                   int band, int bits) {
  return MakePoints(cols, filled, columns, axis, band, bits, true);
}

std::vector<DrawPoint> DirectPoints(const std::vector<ColumnPeak>& cols, int filled, int columns, int axis,
                                    int band, int bits) {
  return MakePoints(cols, filled, columns, axis, band, bits, false);
}

DroppedBlocks BlocksInsideCut(uint32_t lo, uint32_t hi, uint32_t oldTotal) {
  DroppedBlocks d;
  // lo is not swapped with hi: lo above hi becomes lo == hi, which is empty.
  hi = std::min(hi, oldTotal);
  lo = std::min(lo, hi);
  if (lo == hi) return d;
  const uint32_t blocks = BlockCount(oldTotal);
  // First entry starting at or after lo.
  d.first = (static_cast<int64_t>(lo) + kBlockFrames - 1) / kBlockFrames;
  // Last entry ending at or before hi; the last entry ends at the end of the file.
  if (hi == oldTotal) {
    // The last entry may be partial, so a cut reaching the end drops it entirely.
    d.last = static_cast<int64_t>(blocks) - 1;
  } else {
    // hi 100 gives entry 2 (frames 64–95); entry 3 reaches frame 127 and is kept.
    d.last = static_cast<int64_t>(hi / kBlockFrames) - 1;
  }
  return d;
}

bool RemoveRangeFromCache(const PeakCache& cache, uint32_t a, uint32_t b, uint32_t oldTotal, uint32_t& newTotal,
                          PeakCache& out) {
  out.Clear();
  uint32_t lo = std::min(std::min(a, b), oldTotal);
  uint32_t hi = std::min(std::max(a, b), oldTotal);
  // Frames before the cut plus frames after it.
  newTotal = lo + (oldTotal - hi);
  // An empty result is a success with an empty cache.
  if (newTotal == 0) return true;
  const DroppedBlocks d = BlocksInsideCut(lo, hi, oldTotal);
  const size_t newBlocks = BlockCount(newTotal);
  try {
    out.channels.resize(cache.channels.size());
    for (size_t c = 0; c < cache.channels.size(); ++c) {
      const PeakList& old = cache.channels[c];
      PeakList& list = out.channels[c];
      list.resize(newBlocks);
      // The entries before the dropped range, then those after it, then (0, 0) for any missing.
      const size_t oldSize = old.size();
      // With no dropped range, first and after are both oldSize, so every old entry is copied as
      // head.
      const size_t first = d.first <= d.last ? std::min(static_cast<size_t>(std::max<int64_t>(d.first, 0)), oldSize) : oldSize;
      const size_t after = d.first <= d.last ? std::min(static_cast<size_t>(d.last + 1), oldSize) : oldSize;
      const size_t head = std::min(first, newBlocks);
      std::copy_n(old.begin(), head, list.begin());
      const size_t tail = std::min(oldSize - after, newBlocks - head);
      std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(after), tail, list.begin() + static_cast<std::ptrdiff_t>(head));
      // For 256 frames cut at [40, 100): 196 frames need 7 entries; entry 2 is dropped, head 2
      // plus tail 5 fill them, and nothing is zero-filled.
      std::fill(list.begin() + static_cast<std::ptrdiff_t>(head + tail), list.end(), PeakPair{0, 0});
    }
  } catch (const std::bad_alloc&) {
    // On failure `out` is emptied rather than left half built.
    out.Clear();
    return false;
  }
  return true;
}

bool CutCache(PeakCache& cache, uint32_t a, uint32_t b, uint32_t oldTotal, uint32_t& newTotal) {
  // The cut is built into a separate cache, so `cache` stays untouched if it fails.
  PeakCache out;
  if (!RemoveRangeFromCache(cache, a, b, oldTotal, newTotal, out)) return false;
  cache = std::move(out);
  return true;
}

}  // namespace arl::display
