// One open file of the editor: its names, state, format and song information, and the widgets
// that show it (display, overview, file button, Window item). Owned by TEditorDocuments.
#pragma once

#include <cstdint>
#include <string>

#include "AudioEngine.h"
#include "SongTags.h"
#include "WaveFormat.h"

class QAction;
class TARL32RectBtnEx;
namespace arl {
class TARL32WaveDisplay;
class TARL32Overview;
}  // namespace arl

struct TLoadedFilesInfoStruct {
  uint32_t ID = 0;
  arl::engine::AudioFileInfo Info{};  // bits, channels, duration (ms), rate
  std::string Path;                   // the user's file, or "UntitledN.wav"
  std::string WorkspaceFile, UndoFile, RedoFile;
  int ModificationState = 2;  // 1 modified, 2 unchanged, 3 new
  int WorkspaceState = 3;     // 1 copy running, 2 read-only, 3 ready
  arl::WaveFormat Format;
  arl::TARL32WaveDisplay* Display = nullptr;
  arl::TARL32Overview* Overview = nullptr;
  TARL32RectBtnEx* Button = nullptr;
  QAction* WindowItem = nullptr;
  int FileType = 1;  // 1 WAV, 2 MP3
  uint32_t Mp3BitRate = 0;
  arl::SongTags Tags;  // the file's ID3v2 and ID3v1 tag objects (either, both or none)
  bool SongInfoChanged = false;  // edited in the song-information dialog since the last save
};
