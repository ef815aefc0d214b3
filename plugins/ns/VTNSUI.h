// VTNSUI, the user-interface library of Note Scrubber: its effect information and its settings
// dialog (band, reduction, sustain time, prominence), stored in the VTNS32 parameter block (see VTNS32.h).
#pragma once

#include "EntryPoints.h"

namespace arl::plugins::nsui {

ARL_CLEANUP_DECLARE_UI_ENTRY_POINTS

}  // namespace arl::plugins::nsui
