#include "PeakCache.h"

#include <algorithm>
#include <new>

#include "DisplayMath.h"
#include "PeakKernels.h"

namespace arl::display {

int CacheColumns(const PeakList& blocks, uint32_t left, uint32_t step, int columns,
                 std::vector<ColumnPeak>& out) {
  out.assign(static_cast<size_t>(std::max(columns, 0)), ColumnPeak{});
  const size_t count = blocks.size();
  const size_t per = std::max<uint32_t>(step / kBlockFrames, 1);
  size_t j = left / kBlockFrames;
  int k = 0;
  for (; k < columns && j < count; ++k) {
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
  hi = std::min(hi, oldTotal);
  lo = std::min(lo, hi);
  if (lo == hi) return d;
  const uint32_t blocks = BlockCount(oldTotal);
  // First entry starting at or after lo.
  d.first = (static_cast<int64_t>(lo) + kBlockFrames - 1) / kBlockFrames;
  // Last entry ending at or before hi; the last entry ends at the end of the file.
  if (hi == oldTotal) {
    d.last = static_cast<int64_t>(blocks) - 1;
  } else {
    d.last = static_cast<int64_t>(hi / kBlockFrames) - 1;
  }
  return d;
}

bool RemoveRangeFromCache(PeakCache& cache, uint32_t a, uint32_t b, uint32_t oldTotal, uint32_t& newTotal) {
  uint32_t lo = std::min(std::min(a, b), oldTotal);
  uint32_t hi = std::min(std::max(a, b), oldTotal);
  newTotal = lo + (oldTotal - hi);
  if (newTotal == 0) {
    cache.Clear();
    return true;
  }
  const DroppedBlocks d = BlocksInsideCut(lo, hi, oldTotal);
  const size_t newBlocks = BlockCount(newTotal);
  PeakCache result;
  try {
    result.channels.resize(cache.channels.size());
    for (size_t c = 0; c < cache.channels.size(); ++c) {
      const PeakList& old = cache.channels[c];
      PeakList& out = result.channels[c];
      out.assign(newBlocks, PeakPair{});
      size_t n = 0;
      for (size_t k = 0; k < old.size() && n < newBlocks; ++k) {
        const auto ki = static_cast<int64_t>(k);
        if (ki >= d.first && ki <= d.last) continue;
        out[n++] = old[k];
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  cache = std::move(result);
  return true;
}

}  // namespace arl::display
