// The Echo user-interface library's exports.
#include "EchoParams.h"
#include "EffectDialog.h"

ARL_FX_DEFINE_UI(arl::fx::EchoLayout)
