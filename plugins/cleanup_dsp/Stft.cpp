/*
 * Runs a streaming STFT. Push gathers interleaved frames into per-channel analysis buffers. Each
 * time a buffer is full, AnalyseFrame windows and transforms it into a slot of the spectrum ring
 * and passes the newest and the lookahead-delayed spectra to the handler. It then
 * inverse-transforms the delayed spectrum and overlap-adds it. Emit drops the leading padding and
 * anything past the pushed input, and queues the rest for Pull. Finish feeds zeros until every
 * pushed frame has come out. FFTW is loaded on first use, and its planner calls share one mutex.
 */
#include "Stft.h"

#include <dlfcn.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>

namespace arl::cleanup {

namespace {
// The FFTW planner is not reentrant; only plan execution is.
std::mutex& PlannerMutex() {
  // A function-local static is built once, on the first call, even with several threads.
  static std::mutex m;
  return m;
}

// FFTW, loaded by the first transform rather than with the program or the engine, so that a
// program that lists the clean-up tools without running one never maps it. It stays loaded.
struct FftwApi {
  decltype(&::fftwf_alloc_real) allocReal = nullptr;
  decltype(&::fftwf_alloc_complex) allocComplex = nullptr;
  decltype(&::fftwf_plan_dft_r2c_1d) planForward = nullptr;
  decltype(&::fftwf_plan_dft_c2r_1d) planInverse = nullptr;
  decltype(&::fftwf_execute) execute = nullptr;
  decltype(&::fftwf_destroy_plan) destroyPlan = nullptr;
  decltype(&::fftwf_free) free = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

FftwApi LoadFftw() {
  // RTLD_NODELETE keeps the library mapped once it is loaded; this code never closes the handle.
  void* library = dlopen(ARL_FFTW3F_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  FftwApi api;
  if (library == nullptr || !Resolve(library, "fftwf_alloc_real", api.allocReal) ||
      !Resolve(library, "fftwf_alloc_complex", api.allocComplex) ||
      !Resolve(library, "fftwf_plan_dft_r2c_1d", api.planForward) ||
      !Resolve(library, "fftwf_plan_dft_c2r_1d", api.planInverse) ||
      !Resolve(library, "fftwf_execute", api.execute) || !Resolve(library, "fftwf_destroy_plan", api.destroyPlan) ||
      !Resolve(library, "fftwf_free", api.free)) {
    // Any missing symbol gives an all-null table, which Fftw() reads as a failed load.
    return {};
  }
  return api;
}

// The loaded FFTW; throws when it cannot be loaded (the engine's entry point reports the failure).
const FftwApi& Fftw() {
  // The load is tried only once. A failed result is kept, so every later call throws again rather
  // than retrying.
  static const FftwApi api = LoadFftw();
  // Checking one pointer is enough because LoadFftw returns either every pointer set or none.
  if (api.execute == nullptr) throw std::runtime_error("FFTW cannot be loaded");
  return api;
}
}  // namespace

struct Stft::Plans {
  const FftwApi& fftw;
  float* time = nullptr;
  fftwf_complex* freq = nullptr;
  fftwf_plan forward = nullptr;
  fftwf_plan inverse = nullptr;
  // The real buffer holds n samples, and the complex buffer holds the n/2+1 bins of a real
  // transform; for example, 1024 gives 513.
  explicit Plans(int n) : fftw(Fftw()) {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    time = fftw.allocReal(static_cast<std::size_t>(n));
    freq = fftw.allocComplex(static_cast<std::size_t>(n / 2 + 1));
    if (time != nullptr && freq != nullptr) {
      // FFTW_ESTIMATE plans without trial runs. Both plans share the two buffers: forward reads
      // time into freq, and inverse reads freq into time.
      forward = fftw.planForward(n, time, freq, FFTW_ESTIMATE);
      inverse = fftw.planInverse(n, freq, time, FFTW_ESTIMATE);
    }
    // If allocation or planning fails, whatever was made is released and bad_alloc is thrown. A
    // constructed Plans therefore always holds both plans.
    if (forward == nullptr || inverse == nullptr) {
      Release();
      throw std::bad_alloc();
    }
  }
  // Destroying plans also uses the planner, so it takes the same lock.
  ~Plans() {
    std::lock_guard<std::mutex> lock(PlannerMutex());
    Release();
  }
  void Release() {
    if (forward != nullptr) fftw.destroyPlan(forward);
    if (inverse != nullptr) fftw.destroyPlan(inverse);
    fftw.free(time);
    fftw.free(freq);
    forward = inverse = nullptr;
    time = nullptr;
    freq = nullptr;
  }
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;
};

Stft::Stft(int channels, int size, int lookahead, SpectralHandler& handler)
    : channels_(channels), size_(size), hop_(size / 4), lookahead_(lookahead), handler_(handler) {
  const auto n = static_cast<std::size_t>(size_);
  window_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    window_[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n)));
  input_.assign(static_cast<std::size_t>(channels_), std::vector<float>(n, 0.0f));
  overlap_.assign(static_cast<std::size_t>(channels_), std::vector<float>(n, 0.0f));
  // There are lookahead+1 slots: the newest frame plus the older frames still waiting to be
  // synthesised, each laid out as [channel][bin].
  ring_.assign(static_cast<std::size_t>(lookahead_ + 1),
               std::vector<std::vector<Bin>>(static_cast<std::size_t>(channels_), std::vector<Bin>(n / 2 + 1)));
  // For example, 1024 - 256 = 768 leading zeros, so the first real sample sits in the last hop of
  // the first frame and is covered by all four windows.
  padding_ = n - static_cast<std::size_t>(hop_);
  fill_ = padding_;  // the first frame starts with zeros, so the first samples get full overlap
  plans_ = std::make_unique<Plans>(size_);
}

Stft::~Stft() = default;

std::size_t Stft::Latency() const {
  // For example, size 1024 with lookahead 2 gives 768 + 2 × 256 = 1280 frames.
  return padding_ + static_cast<std::size_t>(lookahead_) * static_cast<std::size_t>(hop_);
}

void Stft::Push(const float* interleaved, std::size_t frames) {
  const auto n = static_cast<std::size_t>(size_);
  const auto ch = static_cast<std::size_t>(channels_);
  std::size_t done = 0;
  while (done < frames) {
    // Each pass takes only what fits in the current frame. One call may fill several frames, or a
    // frame may need several calls.
    const std::size_t take = std::min(frames - done, n - fill_);
    for (std::size_t c = 0; c < ch; ++c) {
      float* dst = input_[c].data() + fill_;
      // A null input stands for zeros, which Finish uses. These zeros are not counted in pushed_.
      const float* src = interleaved ? interleaved + done * ch + c : nullptr;
      for (std::size_t i = 0; i < take; ++i) dst[i] = src ? src[i * ch] : 0.0f;
    }
    fill_ += take;
    done += take;
    if (interleaved) pushed_ += take;
    // AnalyseFrame sets fill_ back to n - hop, so the loop goes on filling the next hop.
    if (fill_ == n) AnalyseFrame();
  }
}

void Stft::AnalyseFrame() {
  const auto n = static_cast<std::size_t>(size_);
  const auto hop = static_cast<std::size_t>(hop_);
  const auto ch = static_cast<std::size_t>(channels_);
  const std::size_t slots = ring_.size();
  // The newest frame overwrites the oldest slot, which was synthesised on the previous call.
  auto& newest = ring_[framesAnalysed_ % slots];
  for (std::size_t c = 0; c < ch; ++c) {
    for (std::size_t i = 0; i < n; ++i) plans_->time[i] = input_[c][i] * window_[i];
    plans_->fftw.execute(plans_->forward);
    std::copy_n(reinterpret_cast<const Bin*>(plans_->freq), n / 2 + 1, newest[c].begin());
    // Slides the frame left by one hop, keeping the n - hop samples that the next frame shares.
    std::copy(input_[c].begin() + static_cast<std::ptrdiff_t>(hop), input_[c].end(), input_[c].begin());
  }
  fill_ = n - hop;
  ++framesAnalysed_;
  // Nothing is due until lookahead frames follow the first. For example, with lookahead 2 the
  // first synthesis happens on the third frame, using frame 0.
  if (framesAnalysed_ <= static_cast<std::size_t>(lookahead_)) return;
  // The due frame is number framesAnalysed_-1-lookahead. With lookahead 0 this is the newest slot
  // itself.
  auto& due = ring_[(framesAnalysed_ - 1 - static_cast<std::size_t>(lookahead_)) % slots];
  std::vector<Bin*> newestPtr(ch), duePtr(ch);
  for (std::size_t c = 0; c < ch; ++c) {
    newestPtr[c] = newest[c].data();
    duePtr[c] = due[c].data();
  }
  handler_.OnFrame(newestPtr.data(), duePtr.data());
  // The 1/n undoes FFTW's unnormalised inverse, and the 1/1.5 undoes the summed squared windows.
  // Together they give the input back when the spectrum is untouched.
  const float scale = 1.0f / (static_cast<float>(n) * 1.5f);
  std::vector<const float*> hopStart(ch);
  for (std::size_t c = 0; c < ch; ++c) {
    // The inverse plan only reads its own freq buffer, so the due spectrum is copied into it.
    std::copy(due[c].begin(), due[c].end(), reinterpret_cast<Bin*>(plans_->freq));
    plans_->fftw.execute(plans_->inverse);
    auto& ola = overlap_[c];
    for (std::size_t i = 0; i < n; ++i) ola[i] += plans_->time[i] * window_[i] * scale;
    // After this frame is added, the accumulator's first hop is complete, because no later frame
    // reaches back into it.
    hopStart[c] = ola.data();
  }
  Emit(hopStart.data());
  for (std::size_t c = 0; c < ch; ++c) {
    auto& ola = overlap_[c];
    // Shifts the accumulator by one hop and zeroes the freed tail, where the next frame will start
    // adding.
    std::copy(ola.begin() + static_cast<std::ptrdiff_t>(hop), ola.end(), ola.begin());
    std::fill(ola.end() - static_cast<std::ptrdiff_t>(hop), ola.end(), 0.0f);
  }
}

void Stft::Emit(const float* const* hopSamples) {
  const auto hop = static_cast<std::size_t>(hop_);
  const auto ch = static_cast<std::size_t>(channels_);
  // Output frame k of the padded stream is input frame k - padding_; keep only real ones.
  const std::size_t wanted = padding_ + pushed_;
  for (std::size_t i = 0; i < hop; ++i, ++emitted_) {
    // For example, with padding 768 and 1000 pushed frames, only output frames 768 to 1767 are
    // queued.
    if (emitted_ < padding_ || emitted_ >= wanted) continue;
    for (std::size_t c = 0; c < ch; ++c) outQueue_.push_back(hopSamples[c][i]);
  }
}

void Stft::Finish() {
  // A second call does nothing.
  if (finished_) return;
  finished_ = true;
  // Zeros are pushed one hop at a time, and each full frame emits one hop. The loop therefore
  // stops once the last real input frame has left the overlap and lookahead delay.
  const std::size_t wanted = padding_ + pushed_;
  while (emitted_ < wanted) Push(nullptr, static_cast<std::size_t>(hop_));
}

std::size_t Stft::Pull(float* interleaved, std::size_t maxFrames) {
  const auto ch = static_cast<std::size_t>(channels_);
  // Available counts the whole frames still unread in the queue.
  const std::size_t frames = std::min(maxFrames, Available());
  std::copy_n(outQueue_.begin() + static_cast<std::ptrdiff_t>(outRead_), frames * ch, interleaved);
  outRead_ += frames * ch;
  // The queue is compacted when fully read, or when more than half of it has been read. This keeps
  // its size bounded while keeping erases rare.
  if (outRead_ == outQueue_.size()) {
    outQueue_.clear();
    outRead_ = 0;
  } else if (outRead_ > outQueue_.size() / 2) {
    outQueue_.erase(outQueue_.begin(), outQueue_.begin() + static_cast<std::ptrdiff_t>(outRead_));
    outRead_ = 0;
  }
  return frames;
}

}  // namespace arl::cleanup
