// The Flange user-interface library's exports.
#include "EffectDialog.h"
#include "FlangeParams.h"

ARL_FX_DEFINE_UI(arl::fx::FlangeLayout)
