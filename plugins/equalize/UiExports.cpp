// The EQualize user-interface library's exports.
#include "EffectDialog.h"
#include "EqualizeParams.h"

ARL_FX_DEFINE_UI(arl::fx::EqualizeLayout)
