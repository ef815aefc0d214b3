// The Chorus user-interface library's exports.
#include "ChorusParams.h"
#include "EffectDialog.h"

ARL_FX_DEFINE_UI(arl::fx::ChorusLayout)
