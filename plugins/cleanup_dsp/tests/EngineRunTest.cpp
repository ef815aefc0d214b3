// The run driver: block bytes become frames and back, a short block ends the input so a short
// selection still gets its output on its only call, drain calls follow, abort and bad calls.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineRun.h"

namespace {

using namespace arl::cleanup;

// Holds everything back until finished, then gives it all (the worst case of a delay).
class HoldAll final : public StreamProcessor {
 public:
  // ch_ is the channel count, so a Push of `frames` frames reads frames × ch_ floats.
  explicit HoldAll(std::size_t ch) : ch_(ch) {}
  bool Push(const float* in, std::size_t frames) override {
    if (done_) return false;
    data_.insert(data_.end(), in, in + frames * ch_);
    return true;
  }
  void Finish() override { done_ = true; }
  std::size_t Pull(float* out, std::size_t maxFrames) override {
    // Nothing comes out before Finish, so any output at all shows that the driver ended the input.
    if (!done_) return 0;
    const std::size_t n = std::min(maxFrames, (data_.size() - read_) / ch_);
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(read_), n * ch_, out);
    read_ += n * ch_;
    return n;
  }

 private:
  std::size_t ch_;
  std::vector<float> data_;
  std::size_t read_ = 0;
  bool done_ = false;
};

EngineRuns MakeRuns() {
  // The factory ignores the params and block size and builds one HoldAll per run, using the
  // format's channel count.
  return EngineRuns([](const void*, const ArlWaveFormatEx& f, uint32_t, std::unique_ptr<StreamProcessor>& p) {
    p = std::make_unique<HoldAll>(f.nChannels);
    return int32_t{0};
  });
}

ArlWaveFormatEx Format(uint16_t bits, uint16_t channels) {
  ArlWaveFormatEx f{};
  f.wFormatTag = 1;
  f.nChannels = channels;
  f.nSamplesPerSec = 44100;
  f.wBitsPerSample = bits;
  // For example, 16 bits and 2 channels give 4 bytes per frame.
  f.nBlockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = 44100u * f.nBlockAlign;
  return f;
}

TEST(EngineRuns, AShortBlockEndsTheInputAndComesBackWhole) {
  auto runs = MakeRuns();
  uint8_t params[96] = {};
  const auto fmt = Format(16, 2);
  ASSERT_EQ(runs.Set(params, &fmt, ARL_FX_MAX_BLOCK), 0);
  std::vector<uint8_t> in(400), out(ARL_FX_MAX_BLOCK);
  // i * 7 is truncated to a byte, which gives a varied pattern, so a shift or byte-order slip
  // would show in the comparison.
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7);
  uint32_t inCount = 400, outCount = ARL_FX_MAX_BLOCK;
  // 400 bytes are 100 stereo frames, less than a full block. This call therefore ends the input,
  // and everything comes back on it.
  ASSERT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), 0);
  ASSERT_EQ(outCount, 400u);
  EXPECT_EQ(std::memcmp(in.data(), out.data(), 400), 0);
  // A call with no input after the end drains, and nothing is left.
  inCount = 0;
  ASSERT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), 0);
  EXPECT_EQ(outCount, 0u);
  // More input after the end of the input is refused.
  inCount = 4;
  EXPECT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), ARL_FX_INVALID_PARAM);
  EXPECT_EQ(runs.Free(params), 0);
}

TEST(EngineRuns, FullBlocksDrainInBlocksOfAtMostTheLargestSize) {
  auto runs = MakeRuns();
  uint8_t params[96] = {};
  const auto fmt = Format(8, 1);
  ASSERT_EQ(runs.Set(params, &fmt, ARL_FX_MAX_BLOCK), 0);
  // The value 200 in 8-bit unsigned PCM survives decode and encode unchanged, so out[0] can be
  // compared exactly.
  std::vector<uint8_t> in(ARL_FX_MAX_BLOCK, 200), out(ARL_FX_MAX_BLOCK);
  uint32_t inCount = ARL_FX_MAX_BLOCK, outCount = ARL_FX_MAX_BLOCK;
  ASSERT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), 0);
  EXPECT_EQ(outCount, 0u);  // held back: the input has not ended yet
  inCount = ARL_FX_MAX_BLOCK;
  // After the second full block, calls with no input drain until a call gives 0 bytes.
  ASSERT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), 0);
  std::size_t total = 0;
  do {
    inCount = 0;
    ASSERT_EQ(runs.Apply(in.data(), out.data(), &inCount, &outCount, params), 0);
    ASSERT_LE(outCount, ARL_FX_MAX_BLOCK);
    if (outCount) {
      EXPECT_EQ(out[0], 200);
    }
    total += outCount;
  } while (outCount > 0);
  // 8-bit mono is one byte per frame, so the bytes out equal the two blocks in.
  EXPECT_EQ(total, 2u * ARL_FX_MAX_BLOCK);
  runs.Free(params);
}

TEST(EngineRuns, AbortAndBadCalls) {
  auto runs = MakeRuns();
  uint8_t params[96] = {};
  uint8_t other[96] = {};
  auto fmt = Format(16, 2);
  std::vector<uint8_t> buf(ARL_FX_MAX_BLOCK);
  uint32_t inCount = 4, outCount = 0;
  // `other` was never passed to Set, so it names no run.
  EXPECT_EQ(runs.Apply(buf.data(), buf.data(), &inCount, &outCount, other), ARL_FX_INVALID_PARAM);  // no run
  // A 24-bit width is refused, even with a consistent block align.
  fmt.wBitsPerSample = 24;
  fmt.nBlockAlign = 6;
  EXPECT_EQ(runs.Set(params, &fmt, ARL_FX_MAX_BLOCK), ARL_FX_INVALID_PARAM);
  fmt = Format(16, 2);
  // Format tag 3 is refused, even at 16 bits.
  fmt.wFormatTag = 3;
  EXPECT_EQ(runs.Set(params, &fmt, ARL_FX_MAX_BLOCK), ARL_FX_INVALID_PARAM);
  fmt = Format(16, 2);
  ASSERT_EQ(runs.Set(params, &fmt, ARL_FX_MAX_BLOCK), 0);
  EXPECT_EQ(runs.Abort(params), 0);
  // After Abort, Apply reports cancellation and writes no output.
  EXPECT_EQ(runs.Apply(buf.data(), buf.data(), &inCount, &outCount, params), ARL_FX_CANCELLED);
  EXPECT_EQ(outCount, 0u);
  EXPECT_EQ(runs.Free(params), 0);
  EXPECT_EQ(runs.Free(params), 0);  // a second free is harmless
  int32_t flags = 5;
  // Query succeeds on a freed run and clears the flags word.
  EXPECT_EQ(runs.Query(params, &flags), 0);
  EXPECT_EQ(flags, 0);
}

}  // namespace
