// The peak cache of the waveform display: per channel one (minimum, maximum) pair of raw sample
// values for every 32 frames, the point lists drawn from it, and its update after a cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace arl::display {

// No default member values: a fresh cache is filled completely by whoever sizes it, so its
// memory is not cleared first (PeakPair{} still gives (0, 0)).
struct PeakPair {
  int16_t min;
  int16_t max;
  bool operator==(const PeakPair&) const = default;
};

// Memory of large peak lists comes straight from the system and goes straight back when the list
// is freed: a cache of an hour-long file is tens of megabytes, built on worker threads, and the
// general allocator would keep such blocks in the worker's pool after a cut or a close.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* p, std::size_t bytes);
inline constexpr std::size_t kLargeAllocationBytes = std::size_t{1} << 20;

// Sizing a list leaves its new entries uninitialised instead of zeroing them.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    if (n * sizeof(T) < kLargeAllocationBytes) return std::allocator<T>::allocate(n);
    return static_cast<T*>(AllocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLargeAllocationBytes) std::allocator<T>::deallocate(p, n);
    else FreeLarge(p, n * sizeof(T));
  }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PeakList = std::vector<PeakPair, DefaultInitAllocator<PeakPair>>;

struct PeakCache {
  std::vector<PeakList> channels;  // each holds ceil(total / 32) entries

  bool Empty() const { return channels.empty() || channels.front().empty(); }
  uint32_t Blocks() const { return channels.empty() ? 0 : static_cast<uint32_t>(channels.front().size()); }
  void Clear() { channels.clear(); }
};

struct DrawPoint {
  int x = 0;
  int y = 0;
  bool operator==(const DrawPoint&) const = default;
};

// A column's (minimum, maximum) in raw sample values, before it becomes two points.
struct ColumnPeak {
  int min = 0;
  int max = 0;
};

// The cache path: `columns` columns starting at block left div 32, each taking step div 32
// blocks. Columns after the last block are marked absent (`filled` returns how many were made).
int CacheColumns(const PeakList& blocks, uint32_t left, uint32_t step, int columns,
                 std::vector<ColumnPeak>& out);

// Point lists of one channel. The cache path puts the minimum first, the direct path the
// maximum first (as they are drawn); unfilled columns lie on the axis.
std::vector<DrawPoint> CachePoints(const std::vector<ColumnPeak>& cols, int filled, int columns, int axis,
                                   int band, int bits);
std::vector<DrawPoint> DirectPoints(const std::vector<ColumnPeak>& cols, int filled, int columns, int axis,
                                    int band, int bits);

// Index range [first, last] of the old entries dropped when frames [lo, hi) are cut from a file
// of `oldTotal` frames: exactly the entries whose frames all lie inside the cut. Empty when
// first > last.
struct DroppedBlocks {
  int64_t first = 0;
  int64_t last = -1;
};
DroppedBlocks BlocksInsideCut(uint32_t lo, uint32_t hi, uint32_t oldTotal);

// The cache of a file of `oldTotal` frames after frames [min(a,b), max(a,b)) are cut, written
// to `out`, with the new total. Each channel keeps the entries outside the dropped range in
// order, sized to ceil(new total / 32); missing entries are (0, 0). Returns false when the
// memory for the new cache cannot be had (`out` is then empty).
bool RemoveRangeFromCache(const PeakCache& cache, uint32_t a, uint32_t b, uint32_t oldTotal, uint32_t& newTotal,
                          PeakCache& out);
// The same in place: `cache` becomes the cut cache; on failure it is left as it was.
bool CutCache(PeakCache& cache, uint32_t a, uint32_t b, uint32_t oldTotal, uint32_t& newTotal);

}  // namespace arl::display
