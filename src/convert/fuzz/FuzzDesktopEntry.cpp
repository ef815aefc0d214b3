// Desktop entries of the track splitter: the entry parser, the Exec line splitter and the
// argument builder on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "SplitterLocator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string exec = arl::DesktopEntryExec(text);
  auto args = arl::SplitExecLine(exec);
  auto direct = arl::SplitExecLine(text);
  if (!args.empty()) {
    arl::SplitterProgram program{args.front(), {args.begin() + 1, args.end()}};
    (void)arl::SplitterArguments(program, "/music/a \"b\".wav");
    (void)arl::SplitterArguments(program, "");
  }
  (void)direct;
  return 0;
}
