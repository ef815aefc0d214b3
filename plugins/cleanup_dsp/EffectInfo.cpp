/*
 * Fills the host's effect-information buffers for a clean-up effect. Each text is cut to
 * ARL_FX_TEXT_SIZE - 1 characters and always null-terminated, and the size reported is the 96-byte
 * parameter block.
 */
#include "EffectInfo.h"

#include <cstring>

#include "EffectPluginApi.h"
#include "ParamBlock.h"

namespace arl::cleanup {

namespace {
void CopyText(char* out, const char* text) {
  std::strncpy(out, text, ARL_FX_TEXT_SIZE - 1);
  out[ARL_FX_TEXT_SIZE - 1] = '\0';
}
}  // namespace

int32_t FillEffectInfo(const char* name, const char* second, const char* third, const char* engineLibrary,
                       char* nameOut, char* secondOut, char* thirdOut, char* engineOut, uint32_t* sizeOut) {
  // Any null output pointer fails the call before anything is written.
  if (!nameOut || !secondOut || !thirdOut || !engineOut || !sizeOut) return ARL_FX_INVALID_PARAM;
  CopyText(nameOut, name);
  CopyText(secondOut, second);
  CopyText(thirdOut, third);
  CopyText(engineOut, engineLibrary);
  *sizeOut = kParamBlockSize;
  return ARL_FX_OK;
}

}  // namespace arl::cleanup
