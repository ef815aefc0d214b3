// A stream processor whose work happens in the spectra of a streaming STFT.
#pragma once

#include "EngineRun.h"
#include "Stft.h"

namespace arl::cleanup {

// Adapts Stft to the StreamProcessor interface and owns the handler that the transform calls.
class StftStream final : public StreamProcessor {
 public:
  // handler_ is declared before stft_, so it is built first and destroyed last, and the reference
  // Stft holds stays valid.
  StftStream(int channels, int size, int lookahead, std::unique_ptr<SpectralHandler> handler)
      : handler_(std::move(handler)), stft_(channels, size, lookahead, *handler_) {}
  bool Push(const float* interleaved, std::size_t frames) override {
    // After Finish, input is refused with false.
    if (finished_) return false;
    stft_.Push(interleaved, frames);
    return true;
  }
  void Finish() override {
    finished_ = true;
    stft_.Finish();
  }
  std::size_t Pull(float* interleaved, std::size_t maxFrames) override { return stft_.Pull(interleaved, maxFrames); }
  const Stft& Transform() const { return stft_; }

 private:
  std::unique_ptr<SpectralHandler> handler_;
  Stft stft_;
  bool finished_ = false;
};

}  // namespace arl::cleanup
