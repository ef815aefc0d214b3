// VTMTSUI, the user-interface library of Mono to Stereo: its effect information and its settings
// dialog (width, delay, centred bass), stored in the VTMTS32 parameter block (see VTMTS32.h).
#pragma once

#include "EntryPoints.h"

namespace arl::plugins::mtsui {

ARL_CLEANUP_DECLARE_UI_ENTRY_POINTS

}  // namespace arl::plugins::mtsui
