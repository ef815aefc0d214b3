// The Reverse user-interface library's exports.
#include "EffectDialog.h"
#include "ReverseParams.h"

ARL_FX_DEFINE_UI(arl::fx::ReverseLayout)
