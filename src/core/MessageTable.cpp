/*
 * Holds the message texts in a compile-time array and finds a message by binary search on its
 * number.
 */
#include "MessageTable.h"

#include <algorithm>
#include <iterator>

namespace arl {
namespace {

// Sorted by number; "\r" and "\n" in the texts are the control characters themselves.
constexpr MessageEntry kMessages[] = {
#include "MessageTexts.inc"
};

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kMessages); ++i)
    if (kMessages[i - 1].number >= kMessages[i].number) return false;
  return true;
}
// The check runs at compile time, so a misordered or duplicated number in the included texts stops
// the build rather than making lower_bound miss entries.
static_assert(IsSorted(), "message table must be sorted by number without duplicates");

}  // namespace

const char* MessageText(int number) {
  const auto* end = std::end(kMessages);
  const auto* it = std::lower_bound(std::begin(kMessages), end, number,
                                    [](const MessageEntry& e, int n) { return e.number < n; });
  // lower_bound gives the first entry not below the number; anything other than an exact match
  // means the number has no text.
  if (it == end || it->number != number) return nullptr;
  return it->text;
}

std::size_t MessageCount() { return std::size(kMessages); }

const MessageEntry* MessageEntries() { return kMessages; }

}  // namespace arl
