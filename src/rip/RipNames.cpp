/*
 * Stateless helpers for the rip. They build TOC strings from frame starts with a 150-frame offset
 * and find the next free Disk number from the WAV names in a folder. They also turn frame counts
 * into times at 75 frames a second, or 4500 a minute, and clean captions and titles into file
 * names. Only NextDiskNumber touches the file system.
 */
#include "RipNames.h"

#include <cctype>
#include <cstdio>
#include <string_view>
#include <filesystem>
#include <system_error>

namespace arl::rip {

// Widening to 64 bits keeps start + 150 from overflowing near the int32 maximum. Start 0 gives
// "150 ".
std::string TocEntry(int32_t start) { return std::to_string(int64_t{start} + 150) + " "; }

std::string TocLeadOut(int32_t lastStart, int32_t lastLength) {
  // For example, last start 20000 and length 15000 give "35150".
  return std::to_string(int64_t{lastStart} + lastLength + 150);
}

std::string TocString(const std::vector<int32_t>& starts, int32_t lastLength) {
  std::string toc;
  for (int32_t s : starts) toc += TocEntry(s);
  // With no starts, the string is only the lead-out, lastLength + 150.
  return toc + TocLeadOut(starts.empty() ? 0 : starts.back(), lastLength);
}

int NextDiskNumber(const std::string& folder) {
  std::vector<bool> used;
  std::error_code ec;
  // Any error ends the scan quietly, so an unreadable folder counts as empty and gives 0.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // "Disk" + N + anything + ".wav": every leading decimal number after "Disk" counts as N.
    if (name.size() < 8 || name.compare(0, 4, "Disk") != 0 || name.compare(name.size() - 4, 4, ".wav") != 0) continue;
    // Digits are read from index 4, right after "Disk", and stop before ".wav".
    std::size_t i = 4;
    std::string digits;
    while (i < name.size() - 4 && std::isdigit(static_cast<unsigned char>(name[i]))) digits += name[i++];
    // Disk1Track2.wav matches Disk1*.wav; it also matches "Disk" + "1" as the prefix of 10, 11…
    for (std::size_t len = 1; len <= digits.size() && len <= 6; ++len) {
      const std::string prefix = digits.substr(0, len);
      const auto n = static_cast<std::size_t>(std::stoul(prefix));
      // The round trip rejects prefixes with leading zeros, so "Disk07Track1.wav" marks only 0.
      // The caps of six digits and 100000 bound the size of used.
      if (std::to_string(n) == prefix && n < 100000) {
        if (used.size() <= n) used.resize(n + 1, false);
        used[n] = true;
      }
    }
  }
  // The first unmarked number wins: files for Disk0, Disk1 and Disk3 give 2, and
  // "Disk12Track1.wav" marks both 1 and 12.
  std::size_t n = 0;
  while (n < used.size() && used[n]) ++n;
  return static_cast<int>(n);
}

std::string GenericName(int disk, int track) {
  return "Disk" + std::to_string(disk) + "Track" + std::to_string(track) + ".wav";
}

// For example, 4650 frames give 150 / 75 = 2 plus 60, so 62 seconds.
int32_t TrackSeconds(int32_t frames) { return (frames % 4500) / 75 + (frames / 4500) * 60; }

std::string TrackTimeText(int32_t frames) {
  const int32_t minutes = frames / 4500;
  char text[32];
  // Hours, minutes and seconds: 274500 frames are 61 minutes, giving "  01:01:00".
  std::snprintf(text, sizeof text, "  %02d:%02d:%02d", minutes / 60, minutes % 60, (frames % 4500) / 75);
  return text;
}

std::string StripCaption(const std::string& caption) {
  std::string out;
  for (char c : caption)
    if (std::string_view("*;<>\"?:/\\|").find(c) == std::string_view::npos) out += c;
  return out;
}

bool HasExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  // A dot at the very end does not count, so WithWavExtension("song.") gives "song..wav".
  return dot != std::string::npos && dot + 1 < name.size();
}

std::string WithWavExtension(const std::string& name) { return HasExtension(name) ? name : name + ".wav"; }

std::string SafeFileName(const std::string& title, const std::string& fallback, std::size_t maxBytes) {
  std::string s;
  for (char c : StripCaption(title)) {
    const auto u = static_cast<unsigned char>(c);
    // Runs after StripCaption, so the input has already lost the file-name characters.
    if (u < 0x20 || u == 0x7F) continue;  // control characters
    s += c;
  }
  std::size_t first = 0;
  while (first < s.size() && (s[first] == '.' || s[first] == ' ' || s[first] == '-')) ++first;
  // Removing leading dots also keeps "." and ".." from ever being returned as names.
  s.erase(0, first);
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  // Room for ".wav" within the file system's limit; never split a UTF-8 sequence.
  const std::size_t limit = maxBytes > 4 ? maxBytes - 4 : 0;
  if (s.size() > limit) {
    // s[cut] is the first byte to drop. If it is a UTF-8 continuation byte (10xxxxxx), the cut
    // moves back to that character's lead byte, so the whole character is dropped.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  }
  // The fallback covers titles made only of stripped, control, dot, blank or dash characters.
  return s.empty() ? fallback : s;
}

}  // namespace arl::rip
