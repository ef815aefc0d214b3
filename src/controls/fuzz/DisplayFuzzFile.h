// Fuzz helper: writes each input to a file in a private per-process temporary folder that is
// removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace displayfuzz {

// The folder's name lives in plain storage so that the exit handler can still use it after
// the program's objects are gone.
inline char g_folder[4096];

inline std::string Folder() {
  if (g_folder[0] == 0) {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/arl-display-fuzz-XXXXXX";
    if (templ.size() + 16 >= sizeof g_folder || !::mkdtemp(templ.data())) std::abort();
    std::snprintf(g_folder, sizeof g_folder, "%s", templ.c_str());
    std::atexit([] {
      char path[sizeof g_folder + 16];
      for (const char* n : {"in.wav", "in.vtp"}) {
        std::snprintf(path, sizeof path, "%s/%s", g_folder, n);
        ::unlink(path);
      }
      ::rmdir(g_folder);
    });
  }
  return g_folder;
}

inline std::string WriteInput(const char* name, const uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
  return path;
}

}  // namespace displayfuzz
