// The five engine entry points of a clean-up engine library, forwarding to the engine's own
// namespace (ARL_ENGINE_HEADER declares it, ARL_ENGINE_NS names it).
#include ARL_ENGINE_HEADER

extern "C" {

// Each export has C linkage, its plain name and the ARL_FX_CALL convention. It passes its
// arguments on unchanged and returns the result of the namespaced function.
ARL_FX_EXPORT int32_t ARL_FX_CALL QueryEffectInterface(void* params, int32_t* flags) {
  return ARL_ENGINE_NS::QueryEffectInterface(params, flags);
}

// All seven arguments are passed on. With ARL_CLEANUP_ENGINE_ENTRY_POINTS the namespaced version
// ignores the path, the caret and the selection, so only the format and maxBlock matter.
ARL_FX_EXPORT int32_t ARL_FX_CALL SetEffectParams(void* params, const ArlWaveFormatEx* format, const char* sourcePath,
                                                  uint32_t caretOffset, uint32_t selectionStart,
                                                  uint32_t selectionEnd, uint32_t maxBlock) {
  return ARL_ENGINE_NS::SetEffectParams(params, format, sourcePath, caretOffset, selectionStart, selectionEnd,
                                        maxBlock);
}

ARL_FX_EXPORT int32_t ARL_FX_CALL ApplyEffect(const void* input, void* output, uint32_t* inputBytes,
                                              uint32_t* outputBytes, void* params) {
  return ARL_ENGINE_NS::ApplyEffect(input, output, inputBytes, outputBytes, params);
}

// Releases the run tied to this parameter block.
ARL_FX_EXPORT int32_t ARL_FX_CALL FreeEffectBuffers(void* params) { return ARL_ENGINE_NS::FreeEffectBuffers(params); }

ARL_FX_EXPORT int32_t ARL_FX_CALL AbortEffectProcessing(void* params) {
  return ARL_ENGINE_NS::AbortEffectProcessing(params);
}

}  // extern "C"
