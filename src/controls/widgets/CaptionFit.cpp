/*
 * Fits a caption by trimming it from its end. The width of the appended "..." is never measured;
 * two more characters are simply dropped to make room for it.
 */
#include "CaptionFit.h"

namespace arl {

std::string FitCaption(const std::string& text, int room, const TextWidthFn& width) {
  if (room <= 0) return {};
  if (width(text) < room) return text;
  std::string shortened = text;
  while (!shortened.empty() && width(shortened) >= room) shortened.pop_back();
  for (int i = 0; i < 2 && !shortened.empty(); ++i) shortened.pop_back();
  return shortened + "...";
}

}  // namespace arl
