// The streaming transform gives an untouched signal back, aligned and of the same length, in
// any block sizes and with any lookahead; a handler's change reaches the output.
#include <gtest/gtest.h>

#include <cmath>

#include "SignalMeasure.h"
#include "TestSupport.h"
#include "Stft.h"

namespace {

using arl::cleanup::Bin;

// Leaves both the incoming and the due spectra as they are, so the output should equal the input
// apart from rounding.
struct PassThrough final : arl::cleanup::SpectralHandler {
  void OnFrame(Bin* const*, Bin* const*) override {}
};

// Zeroes the first `bins` bins of channel 0 in the due frame, which is every bin of a mono signal
// when `bins` is size / 2 + 1.
struct Silence final : arl::cleanup::SpectralHandler {
  int bins;
  explicit Silence(int b) : bins(b) {}
  void OnFrame(Bin* const*, Bin* const* due) override {
    for (int k = 0; k < bins; ++k) due[0][k] = 0;
  }
};

// Pushes `block` frames at a time and after each push pulls until Pull returns 0, then calls
// Finish and drains the rest. Pull counts frames, so `got * channels` samples are appended each
// time. The last push is shorter: 10000 frames in blocks of 4096 go in as 4096, 4096 and 1808.
std::vector<float> RunThrough(arl::cleanup::Stft& stft, const std::vector<float>& in, int channels, std::size_t block) {
  std::vector<float> out;
  std::vector<float> buf(block * static_cast<std::size_t>(channels));
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  for (std::size_t at = 0; at < frames; at += block) {
    const std::size_t n = std::min(block, frames - at);
    stft.Push(in.data() + at * static_cast<std::size_t>(channels), n);
    for (std::size_t got; (got = stft.Pull(buf.data(), block)) > 0;)
      out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got * static_cast<std::size_t>(channels)));
  }
  stft.Finish();
  for (std::size_t got; (got = stft.Pull(buf.data(), block)) > 0;)
    out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(got * static_cast<std::size_t>(channels)));
  return out;
}

struct IdentityCase {
  int size, lookahead, channels;
  std::size_t frames, block;
};

// Each case sets transform size, lookahead, channel count, input length in frames and push block
// size.
class StftIdentity : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(StftIdentity, UntouchedSpectraGiveTheInputBack) {
  const auto c = GetParam();
  const auto noise = arltest::Noise(0.5, c.frames * static_cast<std::size_t>(c.channels), 7);
  std::vector<float> in(noise.begin(), noise.end());
  PassThrough handler;
  arl::cleanup::Stft stft(c.channels, c.size, c.lookahead, handler);
  const auto out = RunThrough(stft, in, c.channels, c.block);
  ASSERT_EQ(out.size(), in.size());
  double worst = 0;
  // The largest absolute sample difference must stay under 1e-5. The size check above comes first,
  // so the index never runs past the output.
  for (std::size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::fabs(double(out[i]) - double(in[i])));
  EXPECT_LT(worst, 1e-5);
}

// The cases cover a block that is not a multiple of the size (777), a push larger than the
// transform (16380), input shorter than one transform (100 frames at 4096) and a single stereo
// frame pushed one at a time.
INSTANTIATE_TEST_SUITE_P(Cases, StftIdentity,
                         ::testing::Values(IdentityCase{1024, 0, 1, 10000, 4096}, IdentityCase{2048, 0, 2, 9000, 777},
                                           IdentityCase{4096, 5, 2, 30000, 16380}, IdentityCase{4096, 3, 1, 100, 100},
                                           IdentityCase{256, 2, 2, 1, 1}));

TEST(Stft, AHandlerChangeReachesTheOutput) {
  const auto sine = arltest::Sine(1000, 0.5, 20000, 44100);
  std::vector<float> in(sine.begin(), sine.end());
  // 1024 / 2 + 1 = 513, the bin count of a 1024-point real transform, so the handler silences the
  // whole spectrum.
  Silence handler(1024 / 2 + 1);
  arl::cleanup::Stft stft(1, 1024, 0, handler);
  const auto out = RunThrough(stft, in, 1, 4096);
  ASSERT_EQ(out.size(), in.size());
  double peak = 0;
  for (float v : out) peak = std::max(peak, std::fabs(double(v)));
  // Silencing every bin must leave nothing but rounding residue, which shows the handler's output
  // and not the input is what reaches the output.
  EXPECT_LT(peak, 1e-6);
}

// Asks whether the library named by ARL_FFTW3F_SONAME is already mapped into this process.
bool FftwMapped() { return arltest::Mapped(ARL_FFTW3F_SONAME); }

// FFTW is not linked: the first transform loads it (and the program that only lists the
// clean-up tools never maps it).
TEST(Stft, TheFirstTransformLoadsFftw) {
  // The library stays mapped once loaded, so the check only means something when no earlier test
  // made a transform.
  if (FftwMapped()) GTEST_SKIP() << "an earlier test of this process already made a transform";
  PassThrough handler;
  arl::cleanup::Stft stft(1, 256, 0, handler);
  // Building the Stft alone must have mapped the library, before any sample is pushed.
  EXPECT_TRUE(FftwMapped());
  const std::vector<float> in(2048, 0.25f);
  EXPECT_EQ(RunThrough(stft, in, 1, 512).size(), in.size());  // the loaded transform runs
}

}  // namespace
