// Fills "%s" and "%d" placeholders of a message text with caller arguments, in order.
// Arguments are inserted literally: a "%" inside an argument (a file name, say) is never
// interpreted, and missing arguments leave their placeholder empty.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace arl {

using MessageArg = std::variant<std::string, int64_t>;
using MessageArgs = std::vector<MessageArg>;

std::string FormatMessageText(const std::string& text, const MessageArgs& args);

}  // namespace arl
