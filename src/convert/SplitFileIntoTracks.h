// Tools > Split File Into Tracks: hands the current WAV file to the separate track-splitting
// program when it is installed, offering to save unsaved changes first.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "SplitterLocator.h"

namespace arl {

inline constexpr int kMsgSplitterNoMp3 = 478;
inline constexpr int kMsgFileChangedSave = 427;

struct SplitterHooks {
  std::function<bool()> hasCurrentFile;
  std::function<bool()> isMp3;
  std::function<bool()> isModified;
  std::function<bool()> isNew;                   // never saved
  std::function<std::string()> fullPath;         // the current file's path
  std::function<void()> stopRecording;
  std::function<void()> save;                    // saves in place, or Save As for a new file
  std::function<SplitterProgram()> locate;       // default: LocateSplitter(kSplitterDisplayName)
  // Starts the program with an argument list; default: a detached process, no shell.
  std::function<bool(const std::string&, const std::vector<std::string>&)> start;
};

// ToolsTessalyMenuClick.
void SplitFileIntoTracks(const SplitterHooks& hooks);

// Starts `program` detached with `arguments` (no shell, the working folder left as it is).
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace arl
