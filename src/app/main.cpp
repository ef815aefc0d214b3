// ARL32: the program entry.
#include "Startup.h"

int main(int argc, char** argv) { return arl::RunProgram(argc, argv); }
