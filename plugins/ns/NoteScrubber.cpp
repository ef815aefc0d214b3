/*
 * Implements the Note Scrubber engine. ReadSettings, StoreSettings and Clamped map Settings onto
 * the shared parameter block, and Runs builds an StftStream for each run, driven by a
 * SustainedToneScrubber. For each new transform frame, the scrubber marks every channel's
 * prominent spectral peaks in a ring of flag rows. Lookahead frames later, it checks for the due
 * frame whether each marked peak persisted, within one bin, over enough neighbouring frames; if
 * so, it multiplies that peak's main-lobe bins by the reduction gain. The mode word picks the
 * frame size, which is halved until the transform delay fits a block, and the sustain length in
 * hops sets the lookahead.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ParamBlock.h"
#include "StftStream.h"
#include "VTNS32.h"

namespace arl::plugins::ns {

using namespace arl::cleanup;

Settings Clamped(Settings s) { return ClampedSettings(s); }

Settings ReadSettings(const void* params) { return LoadedSettings<Settings>(params); }

void StoreSettings(void* params, const Settings& settings) { SaveSettingsOf(params, settings); }

namespace {

constexpr int kLobe = 4;           // bins either side of a peak that belong to its main lobe
constexpr int kNear = 5, kFar = 12;  // the neighbourhood a peak is compared with

int FrameSize(int32_t mode) {
  switch (mode) {
    case 1: return 1024;
    case 2: return 2048;
    default: return 4096;
  }
}

class SustainedToneScrubber final : public SpectralHandler {
 public:
  SustainedToneScrubber(const Settings& s, int channels, int size, int lookahead, int sustainFrames, uint32_t rate)
      : channels_(channels), bins_(size / 2 + 1), lookahead_(lookahead), sustain_(sustainFrames) {
    const double binHz = static_cast<double>(rate) / size;
    // MarkPeaks starts at first_ - kLobe and reads down to k - kFar and k - 1, so this floor keeps
    // the lowest index at 1 or above. Example: size 4096 at 44100 Hz gives bins of about 10.77 Hz,
    // and 200 Hz gives ceil(18.57) = 19, above the floor of 17.
    first_ = std::max(kFar + kLobe + 1, static_cast<int>(std::ceil(s.bandLowHz / binHz)));
    // This mirror cap keeps k + kFar and k + 1 inside the spectrum; 4000 Hz at 10.77 Hz per bin
    // gives floor(371.5) = 371.
    last_ = std::min(bins_ - 2 - kFar - kLobe, static_cast<int>(std::floor(s.bandHighHz / binHz)));
    // The gain is an amplitude ratio (30 dB gives 10^-1.5, about 0.0316), while the prominence is
    // a power ratio because it is compared with squared magnitudes (10 dB gives 10).
    gain_ = std::pow(10.0f, -s.reductionDb / 20.0f);
    prominence_ = std::pow(10.0f, s.prominenceDb / 10.0f);
    const float floorAmp = 1e-4f * static_cast<float>(size) / 4.0f;  // a -80 dBFS sine
    floor_ = floorAmp * floorAmp;
    // The ring holds the due frame plus lookahead_ frames on either side of it.
    slots_ = 2 * lookahead_ + 1;
    peaks_.assign(static_cast<std::size_t>(slots_ * channels_ * bins_), 0);
    power_.resize(static_cast<std::size_t>(bins_));
    prefix_.resize(static_cast<std::size_t>(bins_ + 1));
    gains_.resize(static_cast<std::size_t>(bins_));
  }

  // The first lookahead_ frames are only marked, because no frame is due yet; after that, each
  // call marks the newest frame and scrubs the one lookahead_ frames older.
  void OnFrame(Bin* const* newest, Bin* const* due) override {
    const long frame = frames_++;
    for (int c = 0; c < channels_; ++c) MarkPeaks(newest[c], Flags(frame, c));
    const long dueFrame = frame - lookahead_;
    if (dueFrame < 0) return;
    for (int c = 0; c < channels_; ++c) Scrub(due[c], dueFrame, c, frame);
  }

 private:
  uint8_t* Flags(long frame, int channel) {
    // A row is reused after slots_ frames, which is why the backward search in Scrub stops
    // lookahead_ frames back.
    const auto slot = static_cast<std::size_t>(frame % slots_);
    return peaks_.data() + (slot * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)) *
                               static_cast<std::size_t>(bins_);
  }

  void MarkPeaks(const Bin* spectrum, uint8_t* flags) {
    std::fill(flags, flags + bins_, uint8_t{0});
    prefix_[0] = 0;
    for (int k = 0; k < bins_; ++k) {
      power_[static_cast<std::size_t>(k)] = std::norm(spectrum[k]);
      prefix_[static_cast<std::size_t>(k) + 1] = prefix_[static_cast<std::size_t>(k)] + power_[static_cast<std::size_t>(k)];
    }
    // The prefix sums turn each neighbourhood sum into two lookups.
    auto sum = [&](int from, int to) {  // bins [from, to]
      return prefix_[static_cast<std::size_t>(to) + 1] - prefix_[static_cast<std::size_t>(from)];
    };
    for (int k = first_ - kLobe; k <= last_ + kLobe; ++k) {
      const float p = power_[static_cast<std::size_t>(k)];
      // A peak must be a local maximum and at least as strong as the -80 dBFS floor.
      if (p < floor_ || p < power_[static_cast<std::size_t>(k - 1)] || p < power_[static_cast<std::size_t>(k + 1)]) continue;
      // This is the mean power of the bins kNear..kFar away on both sides, 2 × (12 - 5 + 1) = 16
      // bins in all.
      const double around = (sum(k - kFar, k - kNear) + sum(k + kNear, k + kFar)) / (2.0 * (kFar - kNear + 1));
      if (static_cast<double>(p) > prominence_ * around) flags[k] = 1;
    }
  }

  bool PeakNear(long frame, int channel, int k) {
    const uint8_t* f = Flags(frame, channel);
    return f[k - 1] || f[k] || f[k + 1];
  }

  void Scrub(Bin* spectrum, long dueFrame, int channel, long newestFrame) {
    std::fill(gains_.begin(), gains_.end(), 1.0f);
    const uint8_t* flags = Flags(dueFrame, channel);
    bool any = false;
    for (int k = first_; k <= last_; ++k) {
      if (!flags[k]) continue;
      int run = 1;
      // The run counts the due frame plus the contiguous flagged frames before it (never before
      // frame 0 or more than lookahead_ back) and after it (up to the newest frame). Counting
      // stops once sustain_ is reached; with sustain 5, four neighbours are enough.
      for (long j = dueFrame - 1; j >= 0 && j >= dueFrame - lookahead_ && run < sustain_ && PeakNear(j, channel, k); --j) ++run;
      for (long j = dueFrame + 1; j <= newestFrame && run < sustain_ && PeakNear(j, channel, k); ++j) ++run;
      if (run < sustain_) continue;
      any = true;
      // Overlapping lobes write the same gain, so the reduction is not applied twice.
      for (int b = k - kLobe; b <= k + kLobe; ++b) gains_[static_cast<std::size_t>(b)] = gain_;
    }
    // A frame with no sustained peak is left untouched.
    if (!any) return;
    for (int k = 0; k < bins_; ++k) spectrum[k] *= gains_[static_cast<std::size_t>(k)];
  }

  int channels_, bins_, lookahead_, sustain_, slots_ = 1;
  int first_ = 0, last_ = -1;
  float gain_ = 1.0f, floor_ = 0.0f;
  double prominence_ = 10.0;
  long frames_ = 0;
  std::vector<uint8_t> peaks_;  // [slot][channel][bin]: 1 where the frame had a prominent peak
  std::vector<float> power_;
  std::vector<double> prefix_;
  std::vector<float> gains_;
};

EngineRuns& Runs() {
  static EngineRuns runs([](const void* params, const ArlWaveFormatEx& format, uint32_t maxBlock,
                            std::unique_ptr<StreamProcessor>& processor) -> int32_t {
    const Settings s = ReadSettings(params);
    int size = FrameSize(ReadI32(params, kOffsetMode));
    const long blockFrames = static_cast<long>(maxBlock / format.nBlockAlign);
    // The transform's delay must stay below one full block, or a full block could give no output.
    while (size > 256 && size - size / 4 >= blockFrames) size /= 2;
    const int hop = size / 4;
    // These are the whole hops that fit in a block after the transform delay. With 8192 frames,
    // size 4096 and hop 1024, (8191 - 3072) / 1024 = 4; with 4096 frames, the result is 0 and the
    // run is refused.
    const long maxLookahead = (blockFrames - 1 - (size - hop)) / hop;
    if (maxLookahead < 1) return ARL_FX_INVALID_PARAM;
    // The sustain time is converted to hops: 120 ms at 44100 Hz with hop 1024 is 5292 / 1024 =
    // 5.17, which rounds to 5. It is then capped so that the lookahead of sustain - 1 fits.
    int sustain = std::max(2, static_cast<int>(std::lround(s.sustainMs * 0.001 * format.nSamplesPerSec / hop)));
    sustain = static_cast<int>(std::min<long>(sustain, maxLookahead + 1));
    const int lookahead = sustain - 1;
    processor = std::make_unique<StftStream>(
        format.nChannels, size, lookahead,
        std::make_unique<SustainedToneScrubber>(s, format.nChannels, size, lookahead, sustain, format.nSamplesPerSec));
    return ARL_FX_OK;
  });
  return runs;
}

}  // namespace

ARL_CLEANUP_ENGINE_ENTRY_POINTS

}  // namespace arl::plugins::ns
