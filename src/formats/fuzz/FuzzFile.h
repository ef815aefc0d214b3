// Fuzz helper: writes each input to a file in a private per-process temporary folder.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace formatsfuzz {

inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "arl-formats-fuzz-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
  }();
  return folder;
}

// Writes the bytes to "<folder>/<name>" and returns the path.
inline std::string WriteInput(const char* name, const uint8_t* data, std::size_t size) {
  const std::string path = FuzzFolder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return path;
}

// Removes the folder at exit (the replay driver and libFuzzer both end through exit()).
inline void CleanUpAtExit() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  FuzzFolder();  // constructed before the handler is registered, so it outlives the handler
  std::atexit([] {
    const std::string cmdFolder = FuzzFolder();
    for (const char* n : {"in.wav", "in.mp3", "in.wav~", "in.mp3~"}) ::unlink((cmdFolder + "/" + n).c_str());
    ::rmdir(cmdFolder.c_str());
  });
}

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

}  // namespace formatsfuzz
