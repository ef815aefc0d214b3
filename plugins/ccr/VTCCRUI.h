// VTCCRUI, the user-interface library of Center Channel Removal: its effect information and its settings
// dialog (the Vocal Range settings), stored in the VTCCR32 parameter block (see VTCCR32.h).
#pragma once

#include <cstdint>

#include "EffectPluginApi.h"

namespace arl::plugins::ccrui {

int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize);
int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner, const char* engineLibrary,
                         ArlWaveFormatEx format, void* params);

}  // namespace arl::plugins::ccrui
