// The Normalize user-interface library's exports.
#include "EffectDialog.h"
#include "NormalizeParams.h"

ARL_FX_DEFINE_UI(arl::fx::NormalizeLayout)
