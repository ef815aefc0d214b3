/*
 * Runs the burn command in order: the capacity and free-space questions, the speed dialog, the MP3
 * decoder check, and the writer's pre-check. It then decodes MP3 and WMA entries into WAV files in
 * the work folder and optionally normalises each of them. After that it calls the writer and, on
 * request, replaces the originals with the normalised tracks. A Run object owns the decoded and
 * normalised temporary files, and its destructor deletes them on every return once it exists.
 * Replacing an original always writes a new file beside it and renames that over it, so a failure
 * leaves the original untouched.
 */
#include "BurnPreparation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "DiskSpace.h"
#include "BurnTags.h"
#include "ErrorMessage.h"
#include "Prompt.h"
#include "ResultCodes.h"
#include "TempFiles.h"

namespace arl {
namespace {

constexpr int kMsgCannotWrite = 153;
// CD audio is 44100 samples a second × 2 channels × 2 bytes, which gives 176400 bytes per second.
constexpr uint64_t kCdBytesPerSecond = 176400;

bool Exists(const std::string& path) {
  std::error_code ec;
  // A directory, or a path that cannot be checked, counts as missing.
  return std::filesystem::is_regular_file(path, ec);
}

void RemoveFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

// Makes `path` as a new empty file (never opening an existing one).
bool Reserve(const std::string& path) {
  // O_EXCL makes the call fail when the name already exists, so a file some other process just
  // made is never reused or truncated.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A path without a slash yields ".", so the new file lands in the current folder.
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ExtensionOf(const std::string& path) {
  const std::string ext = FileExtension(path);
  // With no extension the temporary name keeps "tmp", and ReplaceBeside then uses the temporary
  // file itself.
  return ext.empty() ? "tmp" : ext;
}

PromptAnswer Ask(int number, const MessageArgs& args = {}) {
  return AskMessage(number, args, PromptIcon::Question, PromptButtons::YesNo);
}

// The two questions about going on against a risk, where Enter must not say yes.
PromptAnswer AskNoByDefault(int number, const MessageArgs& args = {}) {
  return AskMessage(number, args, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No);
}

// The run's working data; its destructor is the end step that frees and deletes everything.
struct Run {
  // These are references to the caller's input and hooks, which outlive the Run because it is a
  // local of RunSteps.
  const BurnPrepareInput& input;
  const BurnPrepareHooks& hooks;
  std::vector<TFILEINFOFORNORMALIZE> prepared;
  std::vector<std::string> preparedFiles;
  std::vector<std::string> normalizedFiles;

  // WAV entries (kind 1) use their source as the prepared path, so only decoded MP3 and WMA files
  // are deleted, never an original.
  ~Run() {
    for (const std::string& f : normalizedFiles) RemoveFile(f);
    for (const TFILEINFOFORNORMALIZE& e : prepared)
      if (e.Kind == 2 || e.Kind == 3) RemoveFile(e.PreparedPath);
  }

  // Steps 8 and 9: 0 with the prepared files listed (possibly none), else the stopping code.
  int Prepare(bool skipMp3) {
    for (std::size_t row = 0; row < input.entries.size(); ++row) {
      const std::string& source = input.entries[row].FilePath;
      // A source that no longer exists is skipped silently here; the count check after the loop
      // turns it into question 228.
      if (!Exists(source)) continue;
      TFILEINFOFORNORMALIZE entry;
      entry.EntryPosition = static_cast<int32_t>(row);
      entry.SourcePath = source;
      const BurnFileKind kind = BurnKindOf(source);
      // The row is left out when no MP3 decoder is present, and this also triggers question 228
      // after the loop.
      if (kind == BurnFileKind::Mp3 && skipMp3) continue;
      entry.Kind = static_cast<int32_t>(kind);
      if (kind == BurnFileKind::Wav) {
        entry.PreparedPath = source;
      } else {
        const bool mp3 = kind == BurnFileKind::Mp3;
        std::string wav = NewPreparedName(input.workFolder, mp3 ? kTempPrefixBurn : kTempPrefixEditor);
        if (wav.empty()) {
          ShowErrorMessage(160);
          return 160;
        }
        const auto& decode = mp3 ? hooks.decodeMp3 : hooks.decodeWma;
        const int code = decode ? decode(source, wav) : kCancelled;
        if (code != 0) {
          // A failed entry is never pushed into `prepared`, so the destructor would miss its
          // partial decode; it is removed here. Earlier decodes are already listed and are deleted
          // by the destructor.
          RemoveFile(wav);
          return code;
        }
        CarryEntryTags(source, kind, wav);
        entry.PreparedPath = wav;
        // The bit rate is kept so ReplaceOriginals can encode the MP3 again at the same rate.
        if (mp3 && hooks.mp3BitRate) entry.Mp3BitRate = hooks.mp3BitRate(source);
      }
      preparedFiles.push_back(entry.PreparedPath);
      prepared.push_back(std::move(entry));
    }
    // Any left-out row asks 228, and so does an empty result. For example, 3 rows with one missing
    // give 2 files against 3 entries. Any answer but Yes clears the list, so RunSteps ends with
    // 129, yet this still returns 0.
    if (preparedFiles.size() != input.entries.size() || preparedFiles.empty()) {
      if (Ask(kMsgMissingFiles) != PromptAnswer::Yes) preparedFiles.clear();
    }
    return 0;
  }

  // Step 10.
  int Normalize() {
    for (const TFILEINFOFORNORMALIZE& e : prepared) {
      const std::string out = NewPreparedName(input.workFolder, kTempPrefixBurn);
      if (out.empty()) {
        ShowErrorMessage(160);
        return 160;
      }
      // The name is listed before the plug-in runs, so a partial output is deleted by the
      // destructor if normalising fails or is cancelled.
      normalizedFiles.push_back(out);
      const int code = hooks.normalize ? hooks.normalize(e.PreparedPath, out) : kCancelled;
      if (code != 0) return code;
      // The tags are read from the original source, not from the decode, since the normalised file
      // is a new WAV.
      CarryEntryTags(e.SourcePath, static_cast<BurnFileKind>(e.Kind), out);
    }
    return 0;
  }

  // Step 12, after Yes: each original is replaced only by a complete new version.
  int ReplaceOriginals() {
    for (std::size_t i = 0; i < prepared.size(); ++i) {
      const TFILEINFOFORNORMALIZE& e = prepared[i];
      // normalizedFiles[i] belongs to prepared[i], because Normalize pushes one name per prepared
      // entry in the same order. It must have finished without error before this runs.
      const std::string& normalized = normalizedFiles[i];
      int code;
      if (e.Kind == 2) {
        code = ReplaceBeside(e.SourcePath, [&](const std::string& dest) {
          return hooks.encodeMp3 ? hooks.encodeMp3(normalized, dest, e.Mp3BitRate) : kCancelled;
        });
        // Only a failed MP3 save waits briefly, before the command stops.
        if (code != 0 && hooks.pause) hooks.pause(500);
      } else if (e.Kind == 3) {
        code = ReplaceBeside(e.SourcePath, [&](const std::string& dest) {
          return hooks.exportWma ? hooks.exportWma(normalized, dest) : kCancelled;
        });
      } else {
        code = ReplaceBeside(e.SourcePath, [&](const std::string& dest) {
          return hooks.copyFile ? hooks.copyFile(normalized, dest) : kCancelled;
        });
      }
      // Stops at the first failure. Originals replaced earlier in the loop stay replaced, and the
      // failing one stays as it was.
      if (code != 0) return code;
    }
    return 0;
  }
};

BurnPrepareOutcome RunSteps(const BurnPrepareInput& input, const BurnPrepareHooks& hooks) {
  BurnPrepareOutcome out;
  // The input's guard is the outcome unless the speed dialog changes it, as it does not when an
  // external burner is used.
  out.truncationGuard = input.truncationGuard;
  const auto& entries = input.entries;
  if (entries.empty() || entries.front().FilePath.empty()) {
    ShowErrorMessage(kMsgNoTracks);
    out.result = kMsgNoTracks;
    return out;
  }
  // Whole minutes above 74 ask the question. For example, 74:59 gives 74 and does not ask, while
  // 75:00 gives 75 and asks, with No as the default.
  if (input.totalMs / 60000 > 74 && AskNoByDefault(kMsgOverCapacity, {BurnTimeText(input.totalMs)}) != PromptAnswer::Yes) {
    out.result = kCancelled;
    return out;
  }
  uint64_t neededMs = input.totalMs;
  // When normalising, each non-WAV entry needs room twice: once for its decode and once for its
  // normalised copy. A WAV entry needs room only for its normalised copy.
  if (input.normalizeAll)
    for (const TFILEINFOFORBURN& e : entries)
      if (BurnKindOf(e.FilePath) != BurnFileKind::Wav) neededMs += e.DurationMs;
  const auto free = hooks.freeBytes ? hooks.freeBytes(input.workFolder) : FreeDiskSpace(input.workFolder);
  // Only whole minutes count. For example, 238000 ms gives 3 minutes, and 3 × 60 × 176400 / 1024 =
  // 31007 KB is compared against the free bytes / 1024.
  const uint64_t neededKb = neededMs / 60000 * 60 * kCdBytesPerSecond / 1024;
  // When the free space cannot be found, the question is skipped.
  if (free && neededKb > *free / 1024 && AskNoByDefault(kMsgLowFreeSpace) != PromptAnswer::Yes) {
    out.result = kCancelled;
    return out;
  }
  if (hooks.stopAuditions) hooks.stopAuditions();
  int32_t speedCode = 0;
  const bool external = hooks.usesExternalBurner && hooks.usesExternalBurner();
  // With an external burner the speed code stays 0 and the dialog is not shown.
  if (!external) {
    bool guard = input.truncationGuard;
    if (!hooks.chooseSpeed || !hooks.chooseSpeed(speedCode, guard)) {
      out.result = kCancelled;
      return out;
    }
    out.truncationGuard = guard;
  }
  bool hasMp3 = false, hasOther = false;
  for (const TFILEINFOFORBURN& e : entries) {
    const BurnFileKind k = BurnKindOf(e.FilePath);
    if (k == BurnFileKind::Mp3) hasMp3 = true;
    else if (k == BurnFileKind::Wav) hasOther = true;
  }
  bool skipMp3 = false;
  if (hasMp3 && !(hooks.mp3DecoderFound && hooks.mp3DecoderFound())) {
    // A Yes only opens the codec page. The command still stops unless WAV entries exist and 227 is
    // answered Yes.
    if (Ask(kMsgNoMp3Decoder) == PromptAnswer::Yes && hooks.openMp3CodecPage) hooks.openMp3CodecPage();
    if (!hasOther || Ask(kMsgOnlyWave) != PromptAnswer::Yes) {
      out.result = kCancelled;
      return out;
    }
    skipMp3 = true;
  }
  const int32_t rows = static_cast<int32_t>(entries.size());
  // The pre-check gets the row count and an empty file list, because nothing has been prepared
  // yet. A nonzero code returns before any temporary file exists.
  if (const int pre = hooks.preCheck ? hooks.preCheck(rows, {}, speedCode) : 0; pre != 0) {
    out.result = pre;
    return out;
  }

  // From here on, every return runs Run's destructor, which deletes the decodes and normalised
  // copies.
  Run run{input, hooks, {}, {}, {}};
  if (const int code = run.Prepare(skipMp3); code != 0) {
    out.result = code;
    return out;
  }
  if (input.normalizeAll && !run.preparedFiles.empty()) {
    if (const int code = run.Normalize(); code != 0) {
      out.result = code;
      return out;
    }
  }
  if (!run.preparedFiles.empty()) {
    // The writer gets the normalised copies when normalising, and the prepared files otherwise.
    const auto& files = input.normalizeAll ? run.normalizedFiles : run.preparedFiles;
    out.wrote = true;
    out.result = hooks.burn ? hooks.burn(files, speedCode, out.truncationGuard) : kCancelled;
    // The replace question is asked only after a successful write. A writer failure is kept as the
    // result, but the end steps below still run.
    if (input.normalizeAll && out.result == 0 &&
        ShowText(kReplaceOriginalsQuestion, kAppTitle, PromptIcon::Question, PromptButtons::YesNo) ==
            PromptAnswer::Yes) {
      if (const int code = run.ReplaceOriginals(); code != 0) {
        out.result = code;
        return out;
      }
    }
  } else {
    out.result = kCancelled;
  }
  // This is reached after writing, after a failed write, and when the list was cleared by 228. The
  // early returns above skip it.
  if (hooks.stopAuditions) hooks.stopAuditions();
  out.deleteRipped = hooks.deleteRippedFilesSetting && hooks.deleteRippedFilesSetting();
  if (out.deleteRipped && hooks.deleteRippedFiles) hooks.deleteRippedFiles();
  return out;
}

}  // namespace

std::string NewPreparedName(const std::string& folder, const char* prefix) {
  // The ".tmp" file only secures a unique stem. The WAV name made from it is reserved on its own,
  // and the ".tmp" file is removed whether or not that worked.
  const std::string temp = CreateTempFile(folder, prefix);
  if (temp.empty()) return {};
  const std::string wav = SwapExtension(temp, "wav");
  const bool ok = Reserve(wav);
  RemoveFile(temp);
  return ok ? wav : std::string();
}

int ReplaceBeside(const std::string& original, const std::function<int(const std::string&)>& write) {
  // The new file is made in the original's folder, because std::rename cannot move a file onto
  // another file system. Within one folder it replaces the original in one step.
  const std::string temp = CreateTempFile(FolderOf(original), kTempPrefixEditor);
  if (temp.empty()) return kMsgCannotWrite;
  const std::string beside = SwapExtension(temp, ExtensionOf(original));
  // When the original's extension is "tmp", the swapped name equals the temporary file, which
  // already exists and is used as it is.
  const bool reserved = beside == temp || Reserve(beside);
  if (beside != temp) RemoveFile(temp);
  if (!reserved) return kMsgCannotWrite;
  int code = write(beside);
  if (code == 0) {
    struct stat st{};
    // The original's permission bits are copied before the rename. A failed stat or chmod leaves
    // the new file's own bits in place.
    if (stat(original.c_str(), &st) == 0) (void)chmod(beside.c_str(), st.st_mode & 07777);
    if (std::rename(beside.c_str(), original.c_str()) != 0) code = kMsgCannotWrite;
  }
  // The new file is removed after a failed write or a failed rename, so nothing is left beside the
  // original.
  if (code != 0) RemoveFile(beside);
  return code;
}

BurnPrepareOutcome RunBurnCommand(const BurnPrepareInput& input, const BurnPrepareHooks& hooks) {
  // RunSteps returns on every path, so setBusy(false) always follows, after Run's destructor has
  // deleted the temporary files.
  if (hooks.setBusy) hooks.setBusy(true);
  BurnPrepareOutcome out = RunSteps(input, hooks);
  if (hooks.setBusy) hooks.setBusy(false);
  return out;
}

}  // namespace arl
