// The folder of the running program, where its run-time loaded libraries and plug-ins live.
#pragma once

#include <string>

namespace arl {

// Absolute folder of the running executable; empty when it cannot be found.
std::string ProgramFolder();

}  // namespace arl
