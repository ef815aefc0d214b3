/*
 * Copies the text one character at a time, replacing each %s or %d with the next argument,
 * whichever type it holds, and %% with a single percent sign.
 */
#include "MessageFormat.h"

namespace arl {

std::string FormatMessageText(const std::string& text, const MessageArgs& args) {
  std::string out;
  out.reserve(text.size() + 64);
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A '%' at the end of the text, or one followed by any other character, is copied unchanged;
    // for example "50%x" stays "50%x".
    if (c == '%' && i + 1 < text.size()) {
      const char kind = text[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (kind == 's' || kind == 'd') {
        if (next < args.size()) {
          const MessageArg& a = args[next];
          if (const auto* s = std::get_if<std::string>(&a)) {
            out += *s;
          } else {
            out += std::to_string(std::get<int64_t>(a));
          }
        }
        // The argument index advances even after the arguments run out, so every later placeholder
        // also stays empty.
        ++next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace arl
