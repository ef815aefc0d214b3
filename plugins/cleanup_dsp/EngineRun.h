// The run driver behind a clean-up engine's five engine entry points: one run per parameter
// block, from SetEffectParams to FreeEffectBuffers. It turns the byte blocks of ApplyEffect into
// float frames for a stream processor and back, and handles the drain calls and the abort.
//
// Input contract (the host's block loop): blocks of `maxBlock` bytes, the last one possibly
// shorter, then calls with an input count of 0 until the output count is 0. A block shorter
// than `maxBlock` therefore ends the input: the processor is finished at once, so even a short
// selection gives output on its only call (an output count of 0 would end the run).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "EffectPluginApi.h"

namespace arl::cleanup {

class StreamProcessor {
 public:
  virtual ~StreamProcessor() = default;
  // False when the processor takes no more input (it has been finished).
  virtual bool Push(const float* interleaved, std::size_t frames) = 0;
  virtual void Finish() = 0;
  virtual std::size_t Pull(float* interleaved, std::size_t maxFrames) = 0;
};

// Builds the processor of a run from the parameter block and the input format; returns 0 or a
// plug-in result code.
using ProcessorFactory =
    std::function<int32_t(const void* params, const ArlWaveFormatEx& format, uint32_t maxBlock,
                          std::unique_ptr<StreamProcessor>& processor)>;

class EngineRuns {
 public:
  explicit EngineRuns(ProcessorFactory factory) : factory_(std::move(factory)) {}

  int32_t Query(void* params, int32_t* flags);
  int32_t Set(void* params, const ArlWaveFormatEx* format, uint32_t maxBlock);
  int32_t Apply(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes, void* params);
  int32_t Free(void* params);
  int32_t Abort(void* params);

 private:
  struct Run;
  std::shared_ptr<Run> Find(void* params);

  ProcessorFactory factory_;
  std::mutex mutex_;
  std::map<void*, std::shared_ptr<Run>> runs_;
};

}  // namespace arl::cleanup
