/*
 * Keeps one Run per parameter-block pointer in a map guarded by a mutex. Set checks the PCM format
 * and builds the processor through the factory. Apply decodes each byte block into float frames,
 * pushes them, finishes the processor on the first short or empty block, and pulls and encodes
 * output. Abort only sets a flag, and Free drops the run. Find returns a shared_ptr, so a run that
 * Free removes stays alive until an Apply already using it returns.
 */
#include "EngineRun.h"

#include <atomic>
#include <new>
#include <vector>

#include "PcmSamples.h"

namespace arl::cleanup {

struct EngineRuns::Run {
  ArlWaveFormatEx format{};
  uint32_t maxBlock = ARL_FX_MAX_BLOCK;
  std::unique_ptr<StreamProcessor> processor;
  std::vector<uint8_t> carry;    // the bytes of an incomplete frame from the previous block
  // Holds the carried bytes followed by the new block, so that whole frames can be decoded across
  // block boundaries.
  std::vector<uint8_t> staging;
  // Reused twice per call: first for the decoded input, then for the pulled output.
  std::vector<float> samples;
  bool finished = false;
  // Written by Abort and read by Apply without the map mutex, hence atomic.
  std::atomic<bool> aborted{false};
};

std::shared_ptr<EngineRuns::Run> EngineRuns::Find(void* params) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = runs_.find(params);
  return it == runs_.end() ? nullptr : it->second;
}

int32_t EngineRuns::Query(void* params, int32_t* flags) {
  if (!params || !flags) return ARL_FX_INVALID_PARAM;
  *flags = 0;  // the host feeds the selection; the engine never reads the file itself
  return ARL_FX_OK;
}

int32_t EngineRuns::Set(void* params, const ArlWaveFormatEx* format, uint32_t maxBlock) {
  if (!params || !format) return ARL_FX_INVALID_PARAM;
  try {
    // Only uncompressed PCM (tag 1) of 8 or 16 bits is accepted, and the block align must match.
    // For example, 16-bit stereo needs nBlockAlign 4.
    if (format->wFormatTag != 1 || !IsSupportedPcmWidth(format->wBitsPerSample) || format->nChannels == 0 ||
        format->nSamplesPerSec == 0 ||
        format->nBlockAlign != format->nChannels * (format->wBitsPerSample / 8))
      return ARL_FX_INVALID_PARAM;
    // maxBlock must hold at least one frame, or Apply could never pull a frame.
    if (maxBlock < format->nBlockAlign) return ARL_FX_INVALID_PARAM;
    auto run = std::make_shared<Run>();
    run->format = *format;
    run->maxBlock = maxBlock;
    const int32_t rc = factory_(params, *format, maxBlock, run->processor);
    if (rc != ARL_FX_OK) return rc;
    if (!run->processor) return ARL_FX_UNKNOWN;
    std::lock_guard<std::mutex> lock(mutex_);
    // A second Set on the same block replaces the earlier run and its processor.
    runs_[params] = std::move(run);
    return ARL_FX_OK;
  } catch (const std::bad_alloc&) {
    return ARL_FX_NO_MEMORY;
  } catch (...) {
    return ARL_FX_EXC_PARAM;
  }
}

int32_t EngineRuns::Apply(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes,
                          void* params) {
  if (!inputBytes || !outputBytes || !output) return ARL_FX_INVALID_PARAM;
  auto run = Find(params);
  if (!run) return ARL_FX_INVALID_PARAM;
  // Once aborted, every later call returns ARL_FX_CANCELLED with an output count of 0.
  if (run->aborted.load()) {
    *outputBytes = 0;
    return ARL_FX_CANCELLED;
  }
  try {
    const uint32_t align = run->format.nBlockAlign;
    const auto channels = static_cast<std::size_t>(run->format.nChannels);
    const uint16_t bits = run->format.wBitsPerSample;
    const uint32_t in = *inputBytes;
    if (in > run->maxBlock || (in > 0 && !input)) return ARL_FX_INVALID_PARAM;
    if (in > 0) {
      if (run->finished) return ARL_FX_INVALID_PARAM;  // input after the end of the input
      // For example, with align 4, 2 carried bytes and 4097 new bytes, staging holds 4099 bytes.
      // That gives 1024 frames (4096 bytes), and 3 bytes carry over to the next call.
      run->staging.assign(run->carry.begin(), run->carry.end());
      const auto* bytes = static_cast<const uint8_t*>(input);
      run->staging.insert(run->staging.end(), bytes, bytes + in);
      const std::size_t frames = run->staging.size() / align;
      const std::size_t used = frames * align;
      run->carry.assign(run->staging.begin() + static_cast<std::ptrdiff_t>(used), run->staging.end());
      run->samples.resize(frames * channels);
      DecodePcm(run->staging.data(), bits, frames * channels, run->samples.data());
      // A processor that has been finished refuses input, which is reported as a parameter error.
      if (!run->processor->Push(run->samples.data(), frames)) return ARL_FX_INVALID_PARAM;
    }
    // The processor is finished exactly once, on an empty or short block. Blocks of exactly
    // maxBlock keep it open until the first call with an input count of 0.
    if ((in == 0 || in < run->maxBlock) && !run->finished) {
      run->processor->Finish();
      run->finished = true;
    }
    // Output is bounded to whole frames within maxBlock bytes. When a drain call gets 0 frames,
    // the output count of 0 ends the host's loop.
    const std::size_t maxFrames = run->maxBlock / align;
    run->samples.resize(maxFrames * channels);
    const std::size_t got = run->processor->Pull(run->samples.data(), maxFrames);
    EncodePcm(run->samples.data(), bits, got * channels, static_cast<uint8_t*>(output));
    *outputBytes = static_cast<uint32_t>(got * align);
    return ARL_FX_OK;
  } catch (const std::bad_alloc&) {
    return ARL_FX_NO_MEMORY;
  } catch (...) {
    return ARL_FX_EXC_APPLY;
  }
}

int32_t EngineRuns::Free(void* params) {
  if (!params) return ARL_FX_INVALID_PARAM;
  std::shared_ptr<Run> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = runs_.find(params);
    if (it == runs_.end()) return ARL_FX_OK;
    // Moving the run out of the map means it is destroyed at the end of Free, after the mutex is
    // released.
    run = std::move(it->second);
    runs_.erase(it);
  }
  return ARL_FX_OK;
}

int32_t EngineRuns::Abort(void* params) {
  if (!params) return ARL_FX_INVALID_PARAM;
  // An unknown block is not an error; the flag only affects later Apply calls on an existing run.
  if (auto run = Find(params)) run->aborted.store(true);
  return ARL_FX_OK;
}

}  // namespace arl::cleanup
