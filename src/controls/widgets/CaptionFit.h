// Fitting a button caption into the room beside its picture: a caption that does not fit loses
// characters from its end and gets "..." appended. No widgets here; the width of a text comes
// from the caller (the button's font metrics).
#pragma once

#include <functional>
#include <string>

namespace arl {

using TextWidthFn = std::function<int(const std::string&)>;

// With no room (room ≤ 0) the result is empty. A text narrower than the room is returned as it
// is. Otherwise the text loses its last character until it is narrower than the room, then two
// more characters, and gets "..." appended.
std::string FitCaption(const std::string& text, int room, const TextWidthFn& width);

}  // namespace arl
