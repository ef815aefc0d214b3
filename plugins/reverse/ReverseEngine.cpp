// The Reverse engine: block k of the output is the selection's k-th block from its end, with
// its frames in reverse order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ReverseParams.h"
#include "SampleRun.h"
#include "SourceFile.h"

namespace arl::fx {
namespace {

// Start opens the source and fixes the byte range. Each Process call returns the next chunk
// counted back from the range's end, with done_ tracking how far it has got.
class ReverseRun final : public EngineRun {
 public:
  int32_t Start(const RunSetup& setup) override {
    align_ = setup.format.nBlockAlign;
    int32_t rc = source_.Open(setup.sourcePath, setup.format);
    if (rc != ARL_FX_OK) return rc == ARL_FX_FORMATS_DIFFER ? ARL_FX_READ_FAILED : rc;
    uint32_t start = 0;
    rc = SelectionRange(setup, start, end_);
    if (rc != ARL_FX_OK) return rc;
    // The end is clamped to the file's data size.
    end_ = std::min(end_, source_.dataBytes());
    start_ = start;
    return start_ <= end_ ? ARL_FX_OK : ARL_FX_INVALID_PARAM;
  }

  int32_t Process(const uint8_t*, uint32_t inBytes, uint8_t* out, uint32_t outCapacity, uint32_t& outBytes) override {
    outBytes = 0;
    if (inBytes == 0) return ARL_FX_OK;
    // Only the input's length is used; its bytes are never read.
    if (inBytes > outCapacity) return ARL_FX_INVALID_PARAM;
    const uint32_t left = end_ - start_ - done_;
    // n is whole frames, limited by what remains. With align 4, 4096 bytes in, a 10000-byte range
    // and done_ 8000, left is 2000, n is 2000 and from equals start_.
    const uint32_t n = std::min(inBytes - inBytes % align_, left - left % align_);
    const uint32_t from = end_ - done_ - n;
    block_.resize(n);
    if (n > 0 && !source_.Read(from, n, block_.data())) return ARL_FX_READ_FAILED;
    for (uint32_t f = 0; f < n / align_; ++f)
      std::memcpy(out + f * align_, block_.data() + n - (f + 1) * align_, align_);
    done_ += n;
    outBytes = n;
    return ARL_FX_OK;
  }

 private:
  SourceFile source_;
  uint32_t align_ = 1;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
  uint32_t done_ = 0;
  std::vector<uint8_t> block_;
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<ReverseRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 1)
