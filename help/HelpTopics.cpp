/*
 * Maps help context numbers to page file names and titles, and resolves the help folder.
 * FindHelpTopic scans the table linearly. HelpFolder returns the folder set by SetHelpFolder when
 * it is non-empty, and otherwise "help" under the program folder.
 */
#include "HelpTopics.h"

#include <filesystem>

#include "ProgramFolder.h"

namespace arl {
namespace {

// Rows stay in ascending context order, as HelpTopics promises. The lookup returns the first
// match, so a duplicate context would hide later rows.
constexpr HelpTopic kTopics[] = {
    {kHelpPreferences, "preferences.html", "Preferences"},
    {kHelpTrimSilence, "trim-silence.html", "Trim Silence"},
    {kHelpMute, "mute.html", "Mute"},
    {kHelpRecordingFormat, "recording-format.html", "Recording Format"},
    {kHelpEditor, "editor.html", "The Editor Window"},
    {kHelpWmaExport, "wma-export.html", "Export Sound to WMA"},
    {kHelpBurnWindow, "burn-window.html", "The CD Burning Window"},
    {kHelpRipWindow, "rip-window.html", "The CD Ripping Window"},
    {kHelpSongInfo, "song-information.html", "Song Information"},
    {kHelpInsertSilence, "insert-silence.html", "Insert Silence"},
    {kHelpCenterChannelRemoval, "center-channel-removal.html", "Center Channel Removal"},
    {kHelpNoteScrubber, "note-scrubber.html", "Note Scrubber"},
    {kHelpMonoToStereo, "mono-to-stereo.html", "Mono to Stereo"},
};

// Function-local static, built on first call and shared by the getter and the setter.
std::string& FolderOverride() {
  static std::string folder;
  return folder;
}

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

const HelpTopic* FindHelpTopic(int context) {
  for (const HelpTopic& topic : kTopics)
    if (topic.context == context) return &topic;
  return nullptr;
}

std::string HelpFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  const std::string program = ProgramFolder();
  // An unknown program folder gives an empty result, not a relative "help".
  if (program.empty()) return {};
  // For example, "/opt/app" becomes "/opt/app/help".
  return (std::filesystem::path(program) / "help").string();
}

void SetHelpFolder(const std::string& folder) { FolderOverride() = folder; }

}  // namespace arl
