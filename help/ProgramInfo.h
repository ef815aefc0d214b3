// The program's information options, answered before any window exists:
//   --version        prints "Auralith <version>"
//   --check-install  prints the program folder, the help folder and the libraries and plug-ins
//                    beside the program, and ends with 0 only when the help and the update
//                    component's data library are complete.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace arl {

// The exit code when the first argument is one of the options above, nullopt otherwise.
std::optional<int> RunInfoOption(int argc, char** argv, std::ostream& out);

// The report of --check-install for a program folder; returns its exit code.
int CheckInstall(const std::string& programFolder, std::ostream& out);

}  // namespace arl
