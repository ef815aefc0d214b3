// The burn thread's end, for the engine's clean-up: stops a running burn and waits for it.
#pragma once

namespace arl::burn {

void EndBurning();

}  // namespace arl::burn
