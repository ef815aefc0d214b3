// The Mix engine: the chosen file is read alongside the selection, block for block.
#include <algorithm>
#include <vector>

#include "MixParams.h"
#include "Pcm.h"
#include "SampleRun.h"
#include "SourceFile.h"

namespace arl::fx {
namespace {

class MixRun final : public SampleRun {
  int32_t Prepare(const RunSetup& setup) override {
    const EffectLayout& layout = MixLayout();
    // Both levels are percent values turned into factors, so a stored 10000 means 100 %, which is
    // 1.0.
    mix_ = NumberField(layout, setup.params, "mix") / 100.0;
    original_ = NumberField(layout, setup.params, "original") / 100.0;
    // The file is opened against the edited file's format, so its frames line up with the
    // selection's frames.
    return file_.Open(TextField(layout, setup.params, "file"), setup.format);
  }

  int32_t Work(double* s, std::size_t frames, uint64_t first) override {
    const uint32_t align = format().nBlockAlign;
    const uint64_t fileFrames = file_.dataBytes() / align;
    const std::size_t ch = static_cast<std::size_t>(channels());
    // overlap is the number of this block's frames that the file still covers. Example: a
    // 1000-frame file, first = 900 and frames = 256 give 100. Past the file's end it is 0.
    const std::size_t overlap = first < fileFrames ? static_cast<std::size_t>(std::min<uint64_t>(frames, fileFrames - first)) : 0;
    bytes_.resize(overlap * align);
    other_.resize(overlap * ch);
    if (overlap > 0) {
      // A cancel is checked only before a file read, so blocks past the file's end run without the
      // check.
      if (aborted()) return ARL_FX_CANCELLED;
      if (!file_.Read(static_cast<uint32_t>(first * align), static_cast<uint32_t>(overlap * align), bytes_.data()))
        return ARL_FX_READ_FAILED;
      DecodePcm(bytes_.data(), other_.size(), bits(), other_.data());
    }
    for (std::size_t i = 0; i < frames * ch; ++i)
      s[i] = s[i] * original_ + (i < other_.size() ? other_[i] * mix_ : 0.0);
    return ARL_FX_OK;
  }

  SourceFile file_;
  double mix_ = 1.0;
  double original_ = 1.0;
  std::vector<uint8_t> bytes_;
  std::vector<double> other_;
};

std::unique_ptr<EngineRun> Make() { return std::make_unique<MixRun>(); }

}  // namespace
}  // namespace arl::fx

ARL_FX_DEFINE_ENGINE(arl::fx::Make, 0)
