// Benchmarks that need a sound server start themselves again through scripts/with-pulse.sh,
// which gives them a private one, unless they already run against a server.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace arlbench {

// Returns true when the program runs against a server (or was already restarted once); false
// when the restart could not be made. On success of the restart it does not return.
inline bool RunAgainstPrivateServer(int argc, char** argv, const char* sourceDir) {
  if (std::getenv("PULSE_SERVER") != nullptr || std::getenv("ARL_PULSE_WRAPPED") != nullptr) return true;
  setenv("ARL_PULSE_WRAPPED", "1", 1);
  const std::string self = std::filesystem::canonical("/proc/self/exe").string();
  const std::string wrapper = std::filesystem::path(sourceDir) / "scripts/with-pulse.sh";
  std::vector<char*> args = {const_cast<char*>(wrapper.c_str()), const_cast<char*>(self.c_str())};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv(wrapper.c_str(), args.data());
  return false;
}

}  // namespace arlbench
