// VTCCRUI, the user-interface library of Center Channel Removal: its effect information and its settings
// dialog (the Vocal Range settings), stored in the VTCCR32 parameter block (see VTCCR32.h).
#pragma once

#include "EntryPoints.h"

namespace arl::plugins::ccrui {

ARL_CLEANUP_DECLARE_UI_ENTRY_POINTS

}  // namespace arl::plugins::ccrui
