// The Amplify user-interface library's exports.
#include "AmplifyParams.h"
#include "EffectDialog.h"

ARL_FX_DEFINE_UI(arl::fx::AmplifyLayout)
