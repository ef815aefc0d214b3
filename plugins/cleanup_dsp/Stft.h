// A streaming short-time Fourier transform: interleaved frames go in, each analysis frame is
// handed to a handler that may change it, and the overlap-added result comes out with the same
// length and timing as the input. Hann analysis and synthesis windows at a quarter-frame hop
// (their squared sum is constant, so an untouched spectrum gives the input back).
//
// Memory is fixed by the frame size, the channel count and the lookahead: a handler that needs
// to see `lookahead` later frames before it decides on a frame gets them, at the price of
// lookahead × hop frames of extra delay inside the transform (the output is still aligned).
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace arl::cleanup {

using Bin = std::complex<float>;

class SpectralHandler {
 public:
  virtual ~SpectralHandler() = default;
  // Called once per hop. `newest[c]` is the just analysed spectrum of channel c (read it, do
  // not change it); `due[c]` is the spectrum `lookahead` frames older, synthesised right after
  // this call, which the handler may change. With no lookahead both name the same frame.
  virtual void OnFrame(Bin* const* newest, Bin* const* due) = 0;
};

class Stft {
 public:
  // size: a power of two of at least 64; lookahead: frames (0 or more).
  Stft(int channels, int size, int lookahead, SpectralHandler& handler);
  ~Stft();
  Stft(const Stft&) = delete;
  Stft& operator=(const Stft&) = delete;

  int Size() const { return size_; }
  int Hop() const { return hop_; }
  int Bins() const { return size_ / 2 + 1; }
  // Frames the transform holds back before the first output frame appears.
  std::size_t Latency() const;

  void Push(const float* interleaved, std::size_t frames);
  // Ends the input: what is still held back becomes available.
  void Finish();
  std::size_t Available() const { return (outQueue_.size() - outRead_) / static_cast<std::size_t>(channels_); }
  std::size_t Pull(float* interleaved, std::size_t maxFrames);

 private:
  void AnalyseFrame();
  void Emit(const float* const* hopSamples);

  int channels_, size_, hop_, lookahead_;
  SpectralHandler& handler_;
  std::vector<float> window_;
  std::vector<std::vector<float>> input_;    // per channel: the current analysis frame
  std::vector<std::vector<float>> overlap_;  // per channel: the overlap-add accumulator
  std::vector<std::vector<std::vector<Bin>>> ring_;  // [slot][channel][bin]
  std::size_t fill_ = 0;                     // samples per channel in input_
  std::size_t framesAnalysed_ = 0;
  std::size_t pushed_ = 0;                   // input frames received
  std::size_t emitted_ = 0;                  // output frames produced, padding included
  std::size_t padding_ = 0;
  bool finished_ = false;
  std::vector<float> outQueue_;
  std::size_t outRead_ = 0;
  struct Plans;
  std::unique_ptr<Plans> plans_;
};

}  // namespace arl::cleanup
