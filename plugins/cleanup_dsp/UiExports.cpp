// The two user-interface entry points of a clean-up effect, forwarding to the user-interface
// library's own namespace (ARL_UI_HEADER declares it, ARL_UI_NS names it).
#include ARL_UI_HEADER

extern "C" {

ARL_FX_EXPORT int32_t ARL_FX_CALL GetEffectInfo(char* effectName, char* secondText, char* thirdText,
                                                char* engineLibrary, uint32_t* paramsSize) {
  return ARL_UI_NS::GetEffectInfo(effectName, secondText, thirdText, engineLibrary, paramsSize);
}

ARL_FX_EXPORT int32_t ARL_FX_CALL ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner,
                                                   const char* engineLibrary, ArlWaveFormatEx format,
                                                   void* params) {
  return ARL_UI_NS::ShowEffectDialog(parent, owner, engineLibrary, format, params);
}

}  // extern "C"
