// Fuzzes the burn list file reader and the section replacement with arbitrary bytes: reading what
// was written back must give the same paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BurnListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> paths = arl::BurnListPaths(text);
  (void)arl::IniSectionKeys(text, "Other");
  // Paths that survive a round trip unchanged: single-line, no surrounding blanks or quotes.
  std::vector<std::string> clean;
  for (const std::string& p : paths) {
    const bool simple = !p.empty() && p.find_first_of("\r\n") == std::string::npos && p.front() != ' ' &&
                        p.back() != ' ' && p.front() != '"' && p.front() != '\'' && p.front() != '\t' &&
                        p.back() != '\t' && p.front() != '\v' && p.back() != '\v' && p.front() != '\f' &&
                        p.back() != '\f';
    if (simple) clean.push_back(p);
  }
  const std::string rewritten = arl::ReplaceBurnListSection(text, clean);
  if (arl::BurnListPaths(rewritten) != clean) std::abort();
  return 0;
}
