// Fuzz entry for the reader of handed-over parameter blocks: any bytes, up to one block, read
// as the running instance reads them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ParamBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  arl::ParamBlock block;
  block.fill(0);
  if (size > 0) std::memcpy(block.data(), data, std::min(size, block.size()));
  const auto params = arl::ReadParamBlock(block);
  if (params.size() > arl::kMaxParams) __builtin_trap();
  for (const auto& p : params)
    if (p.size() >= arl::kParamSlotSize) __builtin_trap();
  return 0;
}
