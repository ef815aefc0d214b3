// The Mix user-interface library's exports.
#include "EffectDialog.h"
#include "MixParams.h"

ARL_FX_DEFINE_UI(arl::fx::MixLayout)
