// VTNSUI, the user-interface library of Note Scrubber: its effect information and its settings
// dialog (band, reduction, sustain time, prominence), stored in the VTNS32 parameter block (see VTNS32.h).
#pragma once

#include <cstdint>

#include "EffectPluginApi.h"

namespace arl::plugins::nsui {

int32_t GetEffectInfo(char* effectName, char* secondText, char* thirdText, char* engineLibrary, uint32_t* paramsSize);
int32_t ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner, const char* engineLibrary,
                         ArlWaveFormatEx format, void* params);

}  // namespace arl::plugins::nsui
