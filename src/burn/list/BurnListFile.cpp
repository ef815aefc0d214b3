/*
 * Parses and rewrites initialisation-file text using small string_view helpers. Lines splits the
 * text, SectionHeader recognises "[name]", and SameNoCase matches names ignoring ASCII case.
 * IniSectionKeys gathers a section's key/value pairs; BurnListPaths looks those up by the decimal
 * keys "0", "1", ...; and ReplaceBurnListSection drops every List section and appends a fresh one.
 * The file functions load the whole file and parse it, or build the complete new text. That text
 * goes into a temporary file in the same folder, which is synced, given the old file's permission
 * bits, and renamed over the target.
 */
#include "BurnListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TempFiles.h"

namespace arl {
namespace {

// The single code WriteBurnListFile returns for any failure to save.
constexpr int kMsgCannotSave = 146;

std::string_view Trim(std::string_view s) {
  // ASCII whitespace only; other bytes are kept.
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; every other byte must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Splits into lines without their line ends.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without '\n' is still returned.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Strips the CR of a CR LF ending, so "a\r\nb" gives "a" and "b".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // A trailing '\n' yields no empty line after it, because the loop stops once start reaches the
    // size; empty text yields no lines.
    start = end + 1;
  }
  return lines;
}

// The section a header line opens, or nullopt-like empty flag when the line is no header.
bool SectionHeader(std::string_view line, std::string_view& name) {
  const std::string_view t = Trim(line);
  // Blanks before '[' are allowed.
  if (t.empty() || t.front() != '[') return false;
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  // Text after the first ']' is ignored, so " [ List ] x" opens "List".
  name = Trim(t.substr(1, close - 1));
  return true;
}

std::string_view Unquote(std::string_view v) {
  // Only one matching pair is removed; a lone or mismatched quote stays in the value.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\''))) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

}  // namespace

bool IniHasSection(std::string_view text, std::string_view section) {
  for (std::string_view line : Lines(text)) {
    std::string_view name;
    if (SectionHeader(line, name) && SameNoCase(name, section)) return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> IniSectionKeys(std::string_view text, std::string_view section) {
  std::vector<std::pair<std::string, std::string>> keys;
  bool inside = false;
  for (std::string_view line : Lines(text)) {
    std::string_view name;
    if (SectionHeader(line, name)) {
      // Every header changes the state, so repeated sections with this name all add keys and any
      // other header ends them.
      inside = SameNoCase(name, section);
      continue;
    }
    if (!inside) continue;
    const std::string_view t = Trim(line);
    // Lines beginning with ';' are comments.
    if (t.empty() || t.front() == ';') continue;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = Trim(t.substr(0, eq));
    if (key.empty()) continue;
    bool seen = false;
    // Linear case-insensitive search of earlier keys, so the first value of a repeated key wins.
    for (const auto& k : keys) seen = seen || SameNoCase(k.first, key);
    // Trimmed before unquoting, so ` "/q.wav" ` gives /q.wav.
    if (!seen) keys.emplace_back(std::string(key), std::string(Unquote(Trim(t.substr(eq + 1)))));
  }
  return keys;
}

std::vector<std::string> BurnListPaths(std::string_view text) {
  const auto keys = IniSectionKeys(text, kBurnListSection);
  std::vector<std::string> paths;
  paths.reserve(keys.size());
  // n is the count of distinct keys, non-numeric ones included. Keys 0, 5, 2 give n = 3, and
  // lookups of "0", "1", "2" give "/a", "", "/c".
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string wanted = std::to_string(i);
    std::string value;
    for (const auto& k : keys) {
      // Exact comparison with the decimal text, so a key "00" never matches "0".
      if (k.first == wanted) {
        value = k.second;
        break;
      }
    }
    paths.push_back(value);
  }
  return paths;
}

std::string ReplaceBurnListSection(std::string_view text, const std::vector<std::string>& paths) {
  // One CR LF anywhere makes every written line end in CR LF, existing lines included.
  const std::string eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::string out;
  bool inside = false;
  for (std::string_view line : Lines(text)) {
    std::string_view name;
    // The header line itself and everything up to the next header with another name are skipped.
    if (SectionHeader(line, name)) inside = SameNoCase(name, kBurnListSection);
    if (inside) continue;
    // Lines are copied without their old ending and get `eol`, so mixed endings come out uniform.
    out.append(line);
    out += eol;
  }
  // The header is always written, even when `paths` is empty.
  out += "[";
  out += kBurnListSection;
  out += "]" + eol;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Empty paths are left out, but the later keys keep their positions: {"/a", "", "/c"} writes
    // keys 0 and 2.
    if (paths[i].empty()) continue;
    out += std::to_string(i) + "=" + paths[i] + eol;
  }
  return out;
}

int ReadBurnListFile(const std::string& fileName, std::vector<std::string>& paths) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return 1;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // A file without a List section still returns 0, with empty paths.
  if (in.bad()) return 1;
  paths = BurnListPaths(buffer.str());
  return 0;
}

int WriteBurnListFile(const std::string& fileName, const std::vector<std::string>& paths) {
  std::string old;
  {
    std::ifstream in(fileName, std::ios::binary);
    // A missing file leaves `old` empty, so the result holds only the new section.
    if (in) {
      std::ostringstream buffer;
      buffer << in.rdbuf();
      old = buffer.str();
    }
  }
  const std::string text = ReplaceBurnListSection(old, paths);
  const std::size_t slash = fileName.find_last_of('/');
  // The temporary file sits in the target's folder, so the rename stays on one file system.
  const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash);
  const std::string temp = CreateTempFile(folder, kTempPrefixEditor);
  // An empty name means no temporary file could be made, e.g. in a folder that does not exist.
  if (temp.empty()) return kMsgCannotSave;
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f != nullptr) {
    // Synced before the rename, so the data is on disk before the name points to it.
    ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
  }
  // The new file keeps the old one's permissions (a new list gets the usual ones).
  struct stat st{};
  // umask cannot be read without setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  // Without an old file, e.g. umask 022 gives 0644.
  const mode_t mode = stat(fileName.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask);
  if (ok) ok = chmod(temp.c_str(), mode) == 0;
  if (ok) ok = std::rename(temp.c_str(), fileName.c_str()) == 0;
  if (!ok) {
    // The temporary file is deleted; the target was never touched.
    std::remove(temp.c_str());
    return kMsgCannotSave;
  }
  return 0;
}

}  // namespace arl
