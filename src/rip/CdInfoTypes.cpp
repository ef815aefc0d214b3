#include "CdInfoTypes.h"

#include <sstream>

namespace arl::rip {

DiscQuery QueryFromToc(const std::string& toc) {
  DiscQuery q;
  q.toc = toc;
  std::istringstream in(toc);
  std::vector<int32_t> numbers;
  long long v = 0;
  while (in >> v) {
    if (v < 0 || v > 0x7FFFFFFF) break;
    numbers.push_back(static_cast<int32_t>(v));
  }
  if (!numbers.empty()) {
    q.leadOut = numbers.back();
    numbers.pop_back();
  }
  q.offsets = std::move(numbers);
  return q;
}

}  // namespace arl::rip
