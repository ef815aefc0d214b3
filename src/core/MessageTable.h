// The program's string table: every numbered user-facing message, addressed by number.
#pragma once

#include <cstddef>

namespace arl {

// Text of message `number`, or nullptr when the number has no text (such a message shows nothing).
const char* MessageText(int number);

// Number of entries in the table (for tests and tools).
std::size_t MessageCount();

// Visits the table in ascending order of number.
template <typename F>
void ForEachMessage(F&& f);

struct MessageEntry {
  int number;
  const char* text;
};
const MessageEntry* MessageEntries();

template <typename F>
void ForEachMessage(F&& f) {
  const MessageEntry* e = MessageEntries();
  for (std::size_t i = 0; i < MessageCount(); ++i) f(e[i].number, e[i].text);
}

}  // namespace arl
