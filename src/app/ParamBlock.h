// The command-line transfer block a second instance hands to the running one: 256 slots of 256
// bytes, each a zero-terminated 8-bit string, then a 32-bit little-endian count of filled slots
// (at most 255). 65540 bytes in all, zero-filled before use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace arl {

inline constexpr std::size_t kParamSlotSize = 256;
inline constexpr std::size_t kParamSlotCount = 256;
inline constexpr std::size_t kParamCountOffset = kParamSlotSize * kParamSlotCount;  // 65536
inline constexpr std::size_t kParamBlockSize = kParamCountOffset + 4;               // 65540
inline constexpr std::uint32_t kMaxParams = 255;

using ParamBlock = std::array<std::uint8_t, kParamBlockSize>;

// A zero-filled block holding parameters 1..n (n at most 255; each cut to 255 bytes) and n.
std::unique_ptr<ParamBlock> BuildParamBlock(const std::vector<std::string>& params);

// The filled slots of a block that came from outside. Nothing in it is trusted: the count is
// limited to 255, and each slot is read only within its own 256 bytes (up to its first zero,
// at most 255 characters).
std::vector<std::string> ReadParamBlock(const ParamBlock& block);

// The count word as it stands in the block (not limited).
std::uint32_t RawParamCount(const ParamBlock& block);

}  // namespace arl
