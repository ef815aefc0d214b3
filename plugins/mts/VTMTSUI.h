// VTMTSUI, the user-interface library of Mono to Stereo: its effect information and its settings
// dialog (width, delay, centred bass), stored in the VTMTS32 parameter block (see VTMTS32.h).
#pragma once

#include <cstdint>

#include "EffectPluginApi.h"

namespace arl::plugins::mtsui {

int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize);
int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner, const char* engineLibrary,
                         ArlWaveFormatEx format, void* params);

}  // namespace arl::plugins::mtsui
