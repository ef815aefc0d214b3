// The burn command up to the writer and after it: capacity and free-space questions, the speed
// choice, the decoder check, the writer's pre-check, decoding MP3 and WMA entries into WAV files in
// the work folder, normalising every track when asked, writing, replacing the originals with the
// normalised tracks, deleting ripped files, and deleting every temporary file on every exit.
// Everything the command needs from the windows, the decoders and the writer comes in through
// BurnPrepareHooks, so the command itself carries no widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BurnList.h"

namespace arl {

inline constexpr int kMsgNoTracks = 225;
inline constexpr int kMsgOverCapacity = 223;
inline constexpr int kMsgLowFreeSpace = 224;
inline constexpr int kMsgNoMp3Decoder = 226;
inline constexpr int kMsgOnlyWave = 227;
inline constexpr int kMsgMissingFiles = 228;
inline constexpr const char* kPreparingCaption = "Preparing tracks for burning";
inline constexpr const char* kReplaceOriginalsQuestion =
    "Do you want to replace your original files with the normalized files you just created?\r\r"
    "If you click on Yes, please do not cancel the saving process or your original file may be lost.";

struct TFILEINFOFORNORMALIZE {
  int32_t EntryPosition = 0;   // 0-based row of the burn list
  std::string SourcePath;
  std::string PreparedPath;
  int32_t Kind = 1;            // 1 WAV, 2 MP3, 3 WMA
  int32_t Mp3BitRate = 0;      // kbit/s, MP3 only
  int32_t Reserved = 0;
  bool Prepared = true;
};

struct BurnPrepareHooks {
  // The window.
  std::function<void(bool)> setBusy;       // AppBusy
  std::function<void()> stopAuditions;
  // The writer: the speed dialog (false on Cancel; the guard may change while it is open), the
  // external burner, the pre-check (0 or the code of a message it showed) and the writing itself.
  std::function<bool(int32_t& speedCode, bool& truncationGuard)> chooseSpeed;
  std::function<bool()> usesExternalBurner;
  std::function<int(int rows, const std::vector<std::string>& files, int32_t speedCode)> preCheck;
  std::function<int(const std::vector<std::string>& files, int32_t speedCode, bool truncationGuard)> burn;
  // Decoders: 0 when `wav` was written; otherwise the decoder's code (its message shown).
  std::function<bool()> mp3DecoderFound;
  std::function<void()> openMp3CodecPage;
  std::function<int(const std::string& mp3, const std::string& wav)> decodeMp3;
  std::function<int(const std::string& mp3)> mp3BitRate;
  std::function<int(const std::string& wma, const std::string& wav)> decodeWma;
  // The Normalize plug-in over `in` into `out`: 0, 129 cancelled, or the message shown.
  std::function<int(const std::string& in, const std::string& out)> normalize;
  // Writing a normalised track in the original's format into `destination` (a new file beside the
  // original, renamed over it by the command when complete): 0, or nonzero (failed or cancelled).
  std::function<int(const std::string& wav, const std::string& destination, int32_t bitRate)> encodeMp3;
  std::function<int(const std::string& wav, const std::string& destination)> exportWma;
  std::function<int(const std::string& wav, const std::string& destination)> copyFile;
  // "Delete Ripped Files" is on: delete the Rip window's ripped files and the ripped entries.
  std::function<bool()> deleteRippedFilesSetting;
  std::function<void()> deleteRippedFiles;
  // The free bytes of the work folder's drive (default: the file system's answer).
  std::function<std::optional<uint64_t>(const std::string& folder)> freeBytes;
  std::function<void(int ms)> pause;  // the short pause after a failed MP3 save
};

struct BurnPrepareInput {
  std::vector<TFILEINFOFORBURN> entries;  // the burn list, in disc order
  uint32_t totalMs = 0;                   // the list's total (lead-in and guard included)
  bool normalizeAll = false;
  bool truncationGuard = false;
  std::string workFolder;
};

struct BurnPrepareOutcome {
  int result = 0;               // 0 written, 129 cancelled, else a message number or writer code
  bool wrote = false;           // the writer was called
  bool truncationGuard = false; // as chosen in the speed dialog
  bool deleteRipped = false;    // "Delete Ripped Files" was on after the burn
};

// Runs the command. The hooks left empty count as: nothing to do (window hooks), refusal
// (chooseSpeed, decoders, writer) or "no" (deleteRippedFilesSetting).
BurnPrepareOutcome RunBurnCommand(const BurnPrepareInput& input, const BurnPrepareHooks& hooks);

// A new temporary name "<prefix>....wav" in `folder` (the empty ".tmp" file made for it is
// removed); empty when none could be made.
std::string NewPreparedName(const std::string& folder, const char* prefix);

// Replaces `original` with what `write` puts into a new file beside it: the new file is renamed
// over the original only when `write` returned 0 and the rename keeps the original's permissions;
// otherwise the new file is deleted and the original stays as it was. 0, the writer's code, or
// 153 when no file could be made beside the original or the rename failed.
int ReplaceBeside(const std::string& original, const std::function<int(const std::string&)>& write);

}  // namespace arl
