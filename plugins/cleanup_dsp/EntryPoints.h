// The entry points every clean-up engine and user-interface library offers inside its own
// namespace (the shared libraries export them under their plain names; the host may also link
// the namespaced ones directly). ARL_CLEANUP_ENGINE_ENTRY_POINTS defines the engine's five on a
// function `EngineRuns& Runs()` of that namespace.
#pragma once

#include <cstdint>

#include "EffectPluginApi.h"

// Expands to the five engine declarations in whatever namespace encloses it. VTCCR32.h places it
// in arl::plugins::ccr, and EngineExports.cpp reaches them through ARL_ENGINE_NS.
#define ARL_CLEANUP_DECLARE_ENGINE_ENTRY_POINTS                                                                    \
  int32_t QueryEffectInterface(void* params, int32_t* flags);                                                       \
  int32_t SetEffectParams(void* params, const ArlWaveFormatEx* format, const char* sourcePath, uint32_t caretOffset, \
                          uint32_t selectionStart, uint32_t selectionEnd, uint32_t maxBlock);                       \
  int32_t ApplyEffect(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes, void* params);  \
  int32_t FreeEffectBuffers(void* params);                                                                          \
  int32_t AbortEffectProcessing(void* params);

// The two user-interface declarations. GetEffectInfo takes the same five outputs that
// FillEffectInfo fills. ShowEffectDialog gets the input format by value and the parameter block to
// edit in place.
#define ARL_CLEANUP_DECLARE_UI_ENTRY_POINTS                                                                        \
  int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary,                 \
                        uint32_t* paramsSize);                                                                       \
  int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner, const char* engineLibrary,              \
                           ArlWaveFormatEx format, void* params);

// Defines the five as one-line calls on Runs(). The enclosing namespace must supply Runs(), and it
// must return the same EngineRuns object on every call, because Set stores a run in that object's
// map and Apply, Free and Abort look it up there by block pointer. SetEffectParams drops the
// source path, caret and selection, so only the format and maxBlock reach the run. The expansion
// needs EngineRun.h included beforehand, since this header includes only EffectPluginApi.h.
#define ARL_CLEANUP_ENGINE_ENTRY_POINTS                                                                            \
  int32_t QueryEffectInterface(void* params, int32_t* flags) { return Runs().Query(params, flags); }               \
  int32_t SetEffectParams(void* params, const ArlWaveFormatEx* format, const char*, uint32_t, uint32_t, uint32_t,  \
                          uint32_t maxBlock) {                                                                       \
    return Runs().Set(params, format, maxBlock);                                                                    \
  }                                                                                                                  \
  int32_t ApplyEffect(const void* input, void* output, uint32_t* inputBytes, uint32_t* outputBytes, void* params) { \
    return Runs().Apply(input, output, inputBytes, outputBytes, params);                                            \
  }                                                                                                                  \
  int32_t FreeEffectBuffers(void* params) { return Runs().Free(params); }                                           \
  int32_t AbortEffectProcessing(void* params) { return Runs().Abort(params); }
