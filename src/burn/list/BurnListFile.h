// Burn list files (".blist"): an initialisation file whose section "List" holds one key per entry,
// "0", "1", ... in disc order, each naming a file. Reading takes the section's key count n and then
// the keys "0" to n - 1; saving replaces the section "List" and leaves every other line as it was.
// Section and key names compare without regard to case; values are trimmed and lose one pair of
// enclosing quotes, as the system's profile functions do.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace arl {

inline constexpr const char* kBurnListSection = "List";
inline constexpr const char* kBurnListExtension = "blist";
inline constexpr const char* kBurnListFilter = "CD Burn List (*.blist)";

// The keys of `section` in file order (first occurrence of a repeated key wins; the section's
// later repetitions add to it). Empty when the section is missing.
std::vector<std::pair<std::string, std::string>> IniSectionKeys(std::string_view text, std::string_view section);
bool IniHasSection(std::string_view text, std::string_view section);

// The values of keys "0" .. n - 1 of the "List" section, n being its key count; keys missing in
// that range give empty values (which the loader skips).
std::vector<std::string> BurnListPaths(std::string_view text);

// `text` with its "List" section (every occurrence) removed and a new one holding `paths` (empty
// ones left out, keys by position) appended. Line ends follow the file's own ("\r\n" when it uses
// them, else "\n").
std::string ReplaceBurnListSection(std::string_view text, const std::vector<std::string>& paths);

// Reads the file's paths: 0, or 1 when the file cannot be read.
int ReadBurnListFile(const std::string& fileName, std::vector<std::string>& paths);
// Writes `paths` into the file, keeping its other sections: a new file beside it is renamed over
// it only when complete. 0, or 146 when it cannot be written (the old file is left as it was).
int WriteBurnListFile(const std::string& fileName, const std::vector<std::string>& paths);

}  // namespace arl
