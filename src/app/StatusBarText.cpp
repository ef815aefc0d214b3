/*
 * Builds the six status bar strings from a StatusBarInput, shortening the file name by characters
 * rather than bytes, so a UTF-8 name is never cut inside a character.
 */
#include "StatusBarText.h"

#include "TimeText.h"

namespace arl {
namespace {

// Byte length of the first `count` characters of a UTF-8 text (the whole text when shorter).
std::size_t PrefixBytes(const std::string& text, std::size_t count) {
  // Counts only lead bytes: for "héllo" and count 2, 'h' and the lead byte of 'é' are counted, and
  // the return is at 'l', byte 3.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0u) == 0x80u) continue;  // continuation byte
    if (chars == count) return i;
    ++chars;
  }
  return text.size();
}

}  // namespace

std::string FileNameOnly(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::array<std::string, kStatusPanelCount> StatusBarTexts(const StatusBarInput& input) {
  std::array<std::string, kStatusPanelCount> texts{};
  if (input.clear) return texts;
  std::string name = FileNameOnly(input.path);
  const std::size_t cut = PrefixBytes(name, 16);
  // A name of exactly 16 characters makes PrefixBytes return its full size and stays uncut; a
  // 20-character name keeps 16 characters and gets "....".
  if (cut < name.size()) name = name.substr(0, cut) + "....";
  texts[0] = name;
  texts[1] = std::to_string(input.rate) + " Hz";
  texts[2] = std::to_string(input.bits) + " Bit";
  texts[3] = input.channels == 1 ? "Mono" : "Stereo";
  texts[4] = "1:" + std::to_string(input.zoom);
  texts[5] = FormatMinSecMs(input.durationMs);
  return texts;
}

}  // namespace arl
