// ARL32: the program entry.
#include <iostream>

#include "ProgramInfo.h"
#include "Startup.h"

// When RunInfoOption handles the arguments, its code ends the program; otherwise RunProgram runs.
int main(int argc, char** argv) {
  if (const auto rc = arl::RunInfoOption(argc, argv, std::cout)) return *rc;
  return arl::RunProgram(argc, argv);
}
