// The engine side every bundled effect shares: one run object per parameter block, created by
// SetEffectParams and fed by ApplyEffect, plus the five exported entry points around it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "EffectPluginApi.h"

namespace arl::fx {

// What SetEffectParams hands over, with the byte range of the selection worked out.
struct RunSetup {
  ArlWaveFormatEx format{};
  std::string sourcePath;
  uint32_t caretBytes = 0;
  uint32_t startBytes = 0;  // selection start (0 with no selection)
  uint32_t endBytes = 0;    // selection end (0 with no selection: the whole file)
  uint32_t maxBlock = ARL_FX_MAX_BLOCK;
  const void* params = nullptr;
};

class EngineRun {
 public:
  virtual ~EngineRun() = default;
  // Prepares the run; 0 or an ARL_FX_* code.
  virtual int32_t Start(const RunSetup& setup) = 0;
  // Consumes `inBytes` (a whole number of frames) and writes at most `outCapacity` bytes.
  // inBytes is 0 for the drain calls after the input; 0 bytes out then ends the run.
  virtual int32_t Process(const uint8_t* in, uint32_t inBytes, uint8_t* out, uint32_t outCapacity,
                          uint32_t& outBytes) = 0;

  void Abort() { aborted_.store(true); }
  // Bytes the host's output buffer holds (the block size of SetEffectParams).
  uint32_t capacity = ARL_FX_MAX_BLOCK;
  bool aborted() const { return aborted_.load(); }

 private:
  std::atomic<bool> aborted_{false};
};

using RunFactory = std::unique_ptr<EngineRun> (*)();

// The entry points' bodies; each plug-in's engine library forwards its exports here.
int32_t EngineQuery(int32_t flagsValue, void* params, int32_t* flags);
int32_t EngineSetParams(RunFactory factory, void* params, const ArlWaveFormatEx* format, const char* sourcePath,
                        uint32_t caret, uint32_t start, uint32_t end, uint32_t maxBlock);
int32_t EngineApply(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes, void* params);
int32_t EngineFree(void* params);
int32_t EngineAbort(void* params);

// True for the PCM formats every bundled effect handles: 8 or 16 bits, 1 or 2 channels.
bool IsSupportedFormat(const ArlWaveFormatEx& format);

}  // namespace arl::fx

// Defines the five engine exports of a plug-in from its run factory and interface flags.
#define ARL_FX_DEFINE_ENGINE(factory, flagsValue)                                                         \
  extern "C" {                                                                                            \
  ARL_FX_EXPORT int32_t ARL_FX_CALL QueryEffectInterface(void* params, int32_t* flags) {                  \
    return arl::fx::EngineQuery(flagsValue, params, flags);                                               \
  }                                                                                                       \
  ARL_FX_EXPORT int32_t ARL_FX_CALL SetEffectParams(void* params, const ArlWaveFormatEx* format,          \
                                                    const char* sourcePath, uint32_t caretOffset,         \
                                                    uint32_t selectionStart, uint32_t selectionEnd,       \
                                                    uint32_t maxBlock) {                                  \
    return arl::fx::EngineSetParams(factory, params, format, sourcePath, caretOffset, selectionStart,     \
                                    selectionEnd, maxBlock);                                              \
  }                                                                                                       \
  ARL_FX_EXPORT int32_t ARL_FX_CALL ApplyEffect(const void* input, void* output, uint32_t* inputBytes,    \
                                                uint32_t* outputBytes, void* params) {                    \
    return arl::fx::EngineApply(input, output, inputBytes, outputBytes, params);                          \
  }                                                                                                       \
  ARL_FX_EXPORT int32_t ARL_FX_CALL FreeEffectBuffers(void* params) { return arl::fx::EngineFree(params); } \
  ARL_FX_EXPORT int32_t ARL_FX_CALL AbortEffectProcessing(void* params) {                                 \
    return arl::fx::EngineAbort(params);                                                                  \
  }                                                                                                       \
  }
