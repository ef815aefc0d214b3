/*
 * Writes the text of a disc image's CUE sheet: CdText cleans each title and performer into
 * Latin-1, CueTime turns sector offsets into minutes, seconds and frames, and BuildCueSheet puts
 * out the disc fields, the one FILE line and a TRACK block per track in list order.
 */
#include "CueSheet.h"

#include <cstdio>

namespace arl::burn {

namespace {

constexpr std::size_t kMaxText = 80;

// Decodes one UTF-8 sequence at `i`; a malformed byte stands for itself as a replacement.
uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  uint32_t cp = b & (0x3Fu >> more);
  for (; more > 0; --more) {
    // A truncated sequence or a byte that is not a continuation gives U+FFFD, which CdText writes
    // as '?'; the offending byte is then read again as the next character.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

std::string Quoted(const std::string& latin1) { return "\"" + latin1 + "\""; }

}  // namespace

std::string CdText(const std::string& utf8) {
  std::string out;
  // Stops once 80 bytes are out; the trailing spaces removed afterwards can leave fewer.
  for (std::size_t i = 0; i < utf8.size() && out.size() < kMaxText;) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp == '"') cp = '\'';
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
    out.push_back(cp <= 0xFF ? static_cast<char>(static_cast<unsigned char>(cp)) : '?');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string CueTime(int32_t sectors) {
  char buf[16];
  // 4650 sectors give 01:02:00.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", sectors / 4500, (sectors / 75) % 60, sectors % 75);
  return buf;
}

std::string BuildCueSheet(const std::string& binName, const std::string& discTitle,
                          const std::string& discPerformer, const std::vector<CueTrack>& tracks) {
  std::string cue;
  // A field whose text cleans up to nothing is left out.
  auto field = [&cue](const char* indent, const char* name, const std::string& text) {
    const std::string clean = CdText(text);
    if (!clean.empty()) cue += indent + std::string(name) + " " + Quoted(clean) + "\n";
  };
  field("", "PERFORMER", discPerformer);
  field("", "TITLE", discTitle);
  cue += "FILE " + Quoted(CdText(binName)) + " BINARY\n";
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n", i + 1);
    cue += line;
    field("    ", "TITLE", tracks[i].title);
    field("    ", "PERFORMER", tracks[i].performer);
    cue += "    INDEX 01 " + CueTime(tracks[i].start) + "\n";
  }
  return cue;
}

}  // namespace arl::burn
