/*
 * Packs strings into the fixed transfer block and unpacks them again. The count word is written
 * and read one byte at a time, least significant byte first, so the layout does not depend on the
 * host's byte order.
 */
#include "ParamBlock.h"

#include <algorithm>
#include <cstring>

namespace arl {

std::unique_ptr<ParamBlock> BuildParamBlock(const std::vector<std::string>& params) {
  auto block = std::make_unique<ParamBlock>();
  block->fill(0);
  // Parameters beyond 255 are dropped: for example, 300 strings give a count of 255.
  const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::size_t>(params.size(), kMaxParams));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string& text = params[i];
    // At most 255 bytes are copied, so the slot's last byte keeps the zero from the fill, and any
    // string that was cut short still ends with a zero.
    const std::size_t length = std::min(text.size(), kParamSlotSize - 1);
    std::memcpy(block->data() + i * kParamSlotSize, text.data(), length);
  }
  for (std::size_t b = 0; b < 4; ++b)
    (*block)[kParamCountOffset + b] = static_cast<std::uint8_t>((count >> (8 * b)) & 0xFFu);
  return block;
}

std::uint32_t RawParamCount(const ParamBlock& block) {
  std::uint32_t count = 0;
  for (std::size_t b = 0; b < 4; ++b) count |= static_cast<std::uint32_t>(block[kParamCountOffset + b]) << (8 * b);
  return count;
}

std::vector<std::string> ReadParamBlock(const ParamBlock& block) {
  const std::uint32_t count = std::min(RawParamCount(block), kMaxParams);
  std::vector<std::string> params;
  params.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* slot = reinterpret_cast<const char*>(block.data() + i * kParamSlotSize);
    std::size_t length = 0;
    while (length < kParamSlotSize - 1 && slot[length] != '\0') ++length;
    params.emplace_back(slot, length);
  }
  return params;
}

}  // namespace arl
