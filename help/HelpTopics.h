// The one table of the user guide: each help context number the program opens and the page that
// answers it, plus the contents and index pages. Widget-free; the help window looks pages up here.
#pragma once

#include <span>
#include <string>

namespace arl {

// The help contexts of the program's windows and dialogs.
inline constexpr int kHelpPreferences = 16;     // Preferences dialog
inline constexpr int kHelpTrimSilence = 19;     // Trim Silence dialog
inline constexpr int kHelpMute = 31;            // Mute dialog
inline constexpr int kHelpRecordingFormat = 37; // Recording format dialog
inline constexpr int kHelpEditor = 45;          // the editor window (Help Index, F1)
inline constexpr int kHelpWmaExport = 50;       // Export Sound to WMA dialog
inline constexpr int kHelpBurnWindow = 53;      // the CD burning window
inline constexpr int kHelpRipWindow = 56;       // the CD ripping window
inline constexpr int kHelpSongInfo = 58;        // Song information dialog
inline constexpr int kHelpInsertSilence = 99;   // Insert Silence dialog
inline constexpr int kHelpCenterChannelRemoval = 101;  // vocal reducer: Center Channel Removal
inline constexpr int kHelpNoteScrubber = 102;           // vocal reducer: Note Scrubber
inline constexpr int kHelpMonoToStereo = 103;           // vocal reducer: Mono to Stereo

struct HelpTopic {
  int context;
  const char* page;   // file name inside the help folder
  const char* title;  // the page's title, as the contents list shows it
};

inline constexpr const char* kHelpContentsPage = "contents.html";
inline constexpr const char* kHelpIndexPage = "index.html";

// Every help context, in context order.
std::span<const HelpTopic> HelpTopics();

// The page of a context; nullptr for a number that has none.
const HelpTopic* FindHelpTopic(int context);

// The folder of the help pages: "help" in the program's folder (empty when that is unknown).
std::string HelpFolder();

// Overrides the help folder (tests, portable runs); empty restores the program's own.
void SetHelpFolder(const std::string& folder);

}  // namespace arl
