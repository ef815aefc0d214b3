// Finds the separate track-splitting program through the desktop entries installed for it: the
// user's and the system's application folders (XDG), an entry whose file name contains the
// display-name text, its Exec line split into an argument list, and a program that exists.
#pragma once

#include <string>
#include <vector>

namespace arl {

inline constexpr const char* kSplitterDisplayName = "Tessaly";

struct SplitterProgram {
  std::string program;                   // absolute path of an executable file; empty: not found
  std::vector<std::string> arguments;    // from the Exec line, field codes resolved later
  bool found() const { return !program.empty(); }
};

// The application folders in search order: $XDG_DATA_HOME/applications (default
// ~/.local/share/applications), then each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share) with "/applications".
std::vector<std::string> ApplicationFolders();

// Searches `folders` in order, and the entries of each folder in name order.
SplitterProgram LocateSplitter(const std::string& displayNameText, const std::vector<std::string>& folders);
inline SplitterProgram LocateSplitter(const std::string& displayNameText) {
  return LocateSplitter(displayNameText, ApplicationFolders());
}

// The Exec value of a desktop entry's [Desktop Entry] group; empty when missing or Hidden=true.
std::string DesktopEntryExec(const std::string& text);

// Splits an Exec value into arguments by the desktop-entry quoting rules (double quotes, with
// backslash escapes inside them); an unterminated quote gives an empty list.
std::vector<std::string> SplitExecLine(const std::string& exec);

// The arguments to start with: the entry's arguments with %f/%F/%u/%U replaced by `file` as one
// argument (dropped when `file` is empty), other field codes dropped, "%%" as "%"; the file is
// appended when the entry has no file field code.
std::vector<std::string> SplitterArguments(const SplitterProgram& splitter, const std::string& file);

}  // namespace arl
