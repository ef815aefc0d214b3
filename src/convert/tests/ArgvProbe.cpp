// A stand-in for a program the system starts: writes its arguments, one per line, to the file
// named by ARL_ARGV_OUT (through a temporary name, so the file appears complete).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("ARL_ARGV_OUT");
  if (out == nullptr) return 2;
  const std::string temp = std::string(out) + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return 1;
  for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  if (std::fclose(f) != 0) return 1;
  return std::rename(temp.c_str(), out) == 0 ? 0 : 1;
}
