// The run registry behind the engine entry points: a run per parameter block, guarded by a lock
// because AbortEffectProcessing arrives from another thread while ApplyEffect works.
#include "EngineRun.h"

#include <map>
#include <mutex>
#include <new>

namespace arl::fx {
namespace {

struct Registry {
  std::mutex lock;
  std::map<const void*, std::shared_ptr<EngineRun>> runs;
};

Registry& Runs() {
  // A function-local static is built on first use, and that first use is thread-safe.
  static Registry registry;
  return registry;
}

// Returns a shared_ptr copy, so the run stays alive during ApplyEffect even if FreeEffectBuffers
// removes it at the same time.
std::shared_ptr<EngineRun> Find(const void* params) {
  Registry& r = Runs();
  std::lock_guard guard(r.lock);
  const auto it = r.runs.find(params);
  return it == r.runs.end() ? nullptr : it->second;
}

void Forget(const void* params) {
  Registry& r = Runs();
  std::lock_guard guard(r.lock);
  r.runs.erase(params);
}

}  // namespace

// The block align must equal the frame size, so stereo 16-bit needs 2 * 16 / 8 = 4.
bool IsSupportedFormat(const ArlWaveFormatEx& f) {
  return f.wFormatTag == 1 && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec > 0 &&
         f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

int32_t EngineQuery(int32_t flagsValue, void* params, int32_t* flags) {
  if (params == nullptr || flags == nullptr) return ARL_FX_INVALID_PARAM;
  *flags = flagsValue;
  return ARL_FX_OK;
}

int32_t EngineSetParams(RunFactory factory, void* params, const ArlWaveFormatEx* format, const char* sourcePath,
                        uint32_t caret, uint32_t start, uint32_t end, uint32_t maxBlock) {
  if (params == nullptr || format == nullptr) return ARL_FX_INVALID_PARAM;
  // maxBlock must hold at least one frame, and the selection must not run backwards.
  if (!IsSupportedFormat(*format) || maxBlock < format->nBlockAlign || end < start) return ARL_FX_INVALID_PARAM;
  try {
    RunSetup setup;
    setup.format = *format;
    setup.sourcePath = sourcePath != nullptr ? sourcePath : "";
    setup.caretBytes = caret;
    setup.startBytes = start;
    setup.endBytes = end;
    setup.maxBlock = maxBlock;
    setup.params = params;
    std::shared_ptr<EngineRun> run = factory();
    run->capacity = maxBlock;
    Registry& r = Runs();
    {
      // Registered before it starts, so that an abort reaches a long first pass (Normalize).
      std::lock_guard guard(r.lock);
      // A second SetEffectParams on the same block replaces the earlier run.
      r.runs[params] = run;
    }
    const int32_t rc = run->Start(setup);
    // A run that failed to start, or that threw, is taken out again, so ApplyEffect on that block
    // then returns ARL_FX_INVALID_PARAM.
    if (rc != ARL_FX_OK) Forget(params);
    return rc;
  } catch (const std::bad_alloc&) {
    Forget(params);
    return ARL_FX_NO_MEMORY;
  } catch (...) {
    Forget(params);
    return ARL_FX_EXC_PARAM;
  }
}

int32_t EngineApply(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes, void* params) {
  if (inputBytes == nullptr || outputBytes == nullptr || output == nullptr) return ARL_FX_INVALID_PARAM;
  if (*inputBytes > 0 && input == nullptr) return ARL_FX_INVALID_PARAM;
  const std::shared_ptr<EngineRun> run = Find(params);
  if (!run) return ARL_FX_INVALID_PARAM;
  // Once aborted, each further call returns ARL_FX_CANCELLED without processing.
  if (run->aborted()) return ARL_FX_CANCELLED;
  try {
    // The output count holds whatever the previous call left; the buffer is always maxBlock bytes.
    uint32_t produced = 0;
    const int32_t rc = run->Process(static_cast<const uint8_t*>(input), *inputBytes, static_cast<uint8_t*>(output),
                                    run->capacity, produced);
    *outputBytes = rc == ARL_FX_OK ? produced : 0;
    return rc;
  } catch (const std::bad_alloc&) {
    return ARL_FX_NO_MEMORY;
  } catch (...) {
    return ARL_FX_EXC_APPLY;
  }
}

int32_t EngineFree(void* params) {
  Registry& r = Runs();
  std::shared_ptr<EngineRun> run;
  {
    std::lock_guard guard(r.lock);
    const auto it = r.runs.find(params);
    if (it == r.runs.end()) return ARL_FX_OK;
    // The run is moved out under the lock but destroyed after it is released, so its destructor
    // never holds the registry lock. An unknown block still counts as success.
    run = std::move(it->second);
    r.runs.erase(it);
  }
  return ARL_FX_OK;
}

int32_t EngineAbort(void* params) {
  const std::shared_ptr<EngineRun> run = Find(params);
  // Abort only sets the run's flag. The next ApplyEffect then returns ARL_FX_CANCELLED, and an
  // unknown block is ignored.
  if (run) run->Abort();
  return ARL_FX_OK;
}

}  // namespace arl::fx
