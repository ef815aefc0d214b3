// The Normalize engine: measures the range in a first pass over the source file, then scales
// the blocks the editor sends by one gain.
#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "NormalizeParams.h"
#include "Pcm.h"
#include "SampleRun.h"
#include "SourceFile.h"

namespace arl::fx {
namespace {

// Prepare measures the source file and leaves dc_ and gain_ behind; Work then applies them to
// every block the editor sends.
class NormalizeRun final : public SampleRun {
  int32_t Prepare(const RunSetup& setup) override {
    const EffectLayout& layout = NormalizeLayout();
    const void* p = setup.params;
    // The layout stores the choice index 0..2, so adding 1 gives the NormalizeMode values 1..3.
    const auto mode = static_cast<uint32_t>(NumberField(layout, p, "mode")) + 1;  // stored index + 1
    const bool dc = NumberField(layout, p, "dc") != 0;
    const bool whole = NumberField(layout, p, "whole") != 0;
    SourceFile source;
    int32_t rc = source.Open(setup.sourcePath, setup.format);
    // A format mismatch with the source is reported as a read failure.
    if (rc != ARL_FX_OK) return rc == ARL_FX_FORMATS_DIFFER ? ARL_FX_READ_FAILED : rc;
    uint32_t start = 0;
    uint32_t end = source.dataBytes();
    // The selection is measured only when "whole" is off and the editor passed a non-empty range
    // pair; start and end of 0 mean the whole file.
    if (!whole && (setup.startBytes != 0 || setup.endBytes != 0)) {
      start = setup.startBytes;
      end = std::min(setup.endBytes, source.dataBytes());
    }
    const int ch = channels();
    dc_.assign(static_cast<std::size_t>(ch), 0.0);
    // The first pass runs only for DC removal and sums each channel's samples.
    if (dc && (rc = Scan(source, start, end, [&](const double* s, std::size_t frames) {
                 for (std::size_t i = 0; i < frames; ++i)
                   for (int c = 0; c < ch; ++c) dc_[c] += s[i * ch + c];
               })) != ARL_FX_OK)
      return rc;
    // The byte count is divided by nBlockAlign before the conversion: 4000 bytes of 16-bit stereo
    // (align 4) give 1000 frames.
    const double frames = static_cast<double>((end - start) / setup.format.nBlockAlign);
    // The frames > 0 test avoids dividing an empty range by zero; dc_ stays 0 when DC removal is
    // off.
    if (dc && frames > 0)
      for (double& m : dc_) m /= frames;

    double peak = 0.0;
    ebur128_state* meter = mode == kNormalizeLoudness
                               ? ebur128_init(static_cast<unsigned>(ch), setup.format.nSamplesPerSec, EBUR128_MODE_I)
                               : nullptr;
    if (mode == kNormalizeLoudness && meter == nullptr) return ARL_FX_NO_MEMORY;
    // Samples are divided by 128 for 8-bit and by 32768 otherwise before they reach the meter.
    const double unit = bits() == 8 ? 128.0 : 32768.0;
    std::vector<double> scaled;
    rc = Scan(source, start, end, [&](const double* s, std::size_t n) {
      scaled.resize(n * static_cast<std::size_t>(ch));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < ch; ++c) {
          const double v = s[i * ch + c] - dc_[c];
          peak = std::max(peak, std::fabs(v));
          scaled[i * ch + c] = v / unit;
        }
      if (meter != nullptr) ebur128_add_frames_double(meter, scaled.data(), n);
    });
    double loudness = -HUGE_VAL;
    if (meter != nullptr) {
      // The meter is destroyed on every path once created; its result is read only when the scan
      // succeeded.
      if (rc == ARL_FX_OK && ebur128_loudness_global(meter, &loudness) != EBUR128_SUCCESS) rc = ARL_FX_APPLY_FAILED;
      ebur128_destroy(&meter);
    }
    if (rc != ARL_FX_OK) return rc;

    const double full = FullScale(bits());
    gain_ = 1.0;
    if (mode == kNormalizeLoudness) {
      // Silence leaves the loudness at -HUGE_VAL and the gain at 1. Otherwise the gain is the
      // target minus the measured loudness in dB: -23 minus -29 is +6 dB, about 1.995.
      if (std::isfinite(loudness)) gain_ = std::pow(10.0, (NumberField(layout, p, "lufs") - loudness) / 20.0);
      // This caps the gain so that peak × gain does not exceed full scale.
      if (NumberField(layout, p, "limit") != 0 && peak > 0) gain_ = std::min(gain_, full / peak);
    } else if (peak > 0) {
      const double level = mode == kNormalizePeak ? NumberField(layout, p, "peak") / 100.0 : 1.0;
      // The peak lands on the rounded level: at 50 % and full scale F, the peak becomes
      // nearbyint(0.5 × F). A peak of 0 keeps the gain at 1.
      gain_ = std::nearbyint(level * full) / peak;
    }
    return ARL_FX_OK;
  }

  // Scan reads [start, end) in chunks of at most ARL_FX_MAX_BLOCK, trimmed to whole frames,
  // decodes them, and calls f with the frame count. It checks for an abort before each chunk.
  template <typename F>
  int32_t Scan(SourceFile& source, uint32_t start, uint32_t end, F&& f) {
    std::vector<uint8_t> bytes(ARL_FX_MAX_BLOCK);
    std::vector<double> samples;
    const uint32_t align = format().nBlockAlign;
    for (uint32_t at = start; at < end;) {
      if (aborted()) return ARL_FX_CANCELLED;
      uint32_t n = std::min<uint32_t>(end - at, ARL_FX_MAX_BLOCK);
      n -= n % align;
      // A tail shorter than one frame ends the scan, so those bytes are never measured.
      if (n == 0) break;
      if (!source.Read(at, n, bytes.data())) return ARL_FX_READ_FAILED;
      // The sample count is the byte count divided by the bytes per sample.
      samples.resize(n / (bits() / 8));
      DecodePcm(bytes.data(), samples.size(), bits(), samples.data());
      f(samples.data(), n / align);
      at += n;
    }
    return ARL_FX_OK;
  }

  // Work subtracts each channel's mean (0 without DC removal) before applying the single gain.
  int32_t Work(double* s, std::size_t frames, uint64_t) override {
    const int ch = channels();
    for (std::size_t i = 0; i < frames; ++i)
      for (int c = 0; c < ch; ++c) s[i * ch + c] = (s[i * ch + c] - dc_[c]) * gain_;
    return ARL_FX_OK;
  }

  double gain_ = 1.0;
  std::vector<double> dc_;
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<NormalizeRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 1)
