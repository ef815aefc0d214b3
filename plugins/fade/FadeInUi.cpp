// The FadeIn user-interface library's exports.
#include "EffectDialog.h"
#include "FadeParams.h"

ARL_FX_DEFINE_UI(arl::fx::FadeInLayout)
