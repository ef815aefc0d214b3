/*
 * Runs a batch export: the settings dialog, a free-space check, then one MP3 or WMA export per
 * open file into the chosen folder, and finally a note if any files were skipped. The open files
 * are read once through the hooks, and each file is made current before it is exported.
 * RestoreCurrent brings back the earlier current file on every way out of the export block. MP3
 * output is encoded into a temporary file that replaces the destination only once it holds data.
 */
#include "BatchExport.h"

#include <filesystem>

#include "BatchProcessParamSelectionForm.h"
#include "DiskSpace.h"
#include "ErrorMessage.h"
#include "ExportNames.h"
#include "Mp3Wav.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "WMAExportFormForBurn.h"
#include "WaveToMp3ConversionForm.h"

namespace arl {
namespace {

namespace fs = std::filesystem;

constexpr int kMsgTempFileFailed = 160;

// A new empty file in a folder, removed again unless moved into place.
struct PartialFile {
  explicit PartialFile(const std::string& folder) : path(CreateTempFile(folder, kTempPrefixEditor)) {}
  ~PartialFile() {
    std::error_code ec;
    // Runs unless MoveTo cleared the path, so a failed or cancelled encode leaves no partial file
    // behind.
    if (!path.empty()) fs::remove(path, ec);
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  // False when nothing was written or it could not be renamed.
  bool MoveTo(const std::string& destination) {
    std::error_code ec;
    // An empty file is treated as a failed encode. fs::rename replaces an existing destination,
    // which is what overwriting needs.
    if (fs::file_size(path, ec) == 0 || ec) return false;
    fs::rename(path, destination, ec);
    if (ec) return false;
    path.clear();
    return true;
  }
  std::string path;
};

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

void ReportSkipped(bool skipped) {
  if (skipped)
    ShowText("One or more with the same name already existing at the Save location so files not saved.", kAppTitle,
             PromptIcon::Information);
}

// Puts the file that was current before the batch back.
struct RestoreCurrent {
  const BatchHooks& hooks;
  int previous;
  ~RestoreCurrent() {
    if (previous >= 0) hooks.makeCurrent(previous);
  }
};

bool EnoughSpace(const std::vector<BatchFile>& files, const std::string& folder) {
  uint64_t neededKb = 0;
  for (const BatchFile& f : files) {
    std::error_code ec;
    const uint64_t bytes = fs::file_size(f.workspace, ec);
    neededKb += EstimatedBatchKilobytes(ec ? 0 : bytes, f);
  }
  const auto free = FreeDiskSpace(folder);
  // An unknown amount of free space counts as not enough.
  return free && *free / 1000 >= neededKb;
}

void Mp3Batch(const std::vector<BatchFile>& files, const BatchSettings& s, TWaveToMP3ConversionForm& mp3,
              const BatchHooks& hooks, bool& skipped) {
  bool first = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::string destination = BatchOutputName(s.folder, files[i].openedPath, "mp3");
    if (Exists(destination) && !s.overwrite) {
      skipped = true;
      continue;
    }
    hooks.makeCurrent(index);
    if (s.editSongInfo && ShowText("Do you want to enter/modify song information?", "Song Information",
                                   PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes)
      hooks.editSongInfo(index);
    // The encoder writes a new file beside the destination, which replaces it only when complete.
    PartialFile partial(s.folder);
    if (partial.path.empty()) {
      ShowErrorMessage(kMsgTempFileFailed);
      return;
    }
    // A failed prepare or a cancel ends the whole batch, not just this file.
    if (mp3.Prepare(files[i].workspace, partial.path) != 0) return;
    // Only the first file shows the full dialog; later files reuse the last bitrate. first stays
    // set until a dialog is not cancelled.
    const bool cancelled = first ? mp3.Show("SaveAs", 0) : mp3.Show("Save", mp3.LastBitrate());
    if (cancelled) return;
    first = false;
    // A failed move skips this file's tags and its switch to MP3, but the batch goes on.
    if (!partial.MoveTo(destination)) {
      ShowText("Can not save tag to the file!", kAppTitle, PromptIcon::Error);
      continue;
    }
    if (s.editSongInfo && !hooks.writeTags(index, destination))
      ShowText("Can not save tag to the file!", kAppTitle, PromptIcon::Error);
    const int bitrate = hooks.mp3Bitrate ? hooks.mp3Bitrate(destination) : mp3wav::GetBitRateOfMp3File(destination.c_str());
    hooks.becomeMp3(index, destination, bitrate);
  }
}

void WmaBatch(const std::vector<BatchFile>& files, const BatchSettings& s, TWMAExportFormForBurn& wma,
              const BatchHooks& hooks, bool& skipped, bool& stopped) {
  wma.AskForFormat = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string destination = BatchOutputName(s.folder, files[i].openedPath, "wma");
    if (Exists(destination) && !s.overwrite) {
      skipped = true;
      continue;
    }
    hooks.makeCurrent(static_cast<int>(i));
    (void)wma.Export(destination, files[i].workspace);
    // The dialog's cancel flag is reset for the next batch. A stopped WMA batch returns before the
    // skipped-files note is shown.
    if (wma.BatchCancelled) {
      wma.BatchCancelled = false;
      stopped = true;
      return;
    }
  }
}

}  // namespace

uint64_t EstimatedBatchKilobytes(uint64_t workspaceBytes, const BatchFile& file) {
  const uint64_t perSecond = uint64_t{file.channels} * file.sampleRate * file.bitsPerSample;
  // Zero channels, rate or bit depth gives an estimate of 0 rather than a division by zero.
  if (perSecond == 0) return 0;
  // Bytes × 8 / bits per second gives seconds, and 320 kbit/s is 40 kB per second, hence the ×
  // 320. One minute of 44.1 kHz 16-bit stereo is 10,584,000 bytes at 1,411,200 bit/s, which gives
  // 2,400 kB, plus 240 makes 2,640.
  const uint64_t kb = workspaceBytes * 320 / perSecond;
  return kb + kb / 10;
}

void BatchExport(TBatchProcessParamSelectionForm& settings, TWaveToMP3ConversionForm& mp3,
                 TWMAExportFormForBurn& wma, const BatchHooks& hooks) {
  if (!settings.Execute(hooks.tempFolder)) return;
  const BatchSettings s = settings.Settings;
  const std::vector<BatchFile> files = hooks.files();
  if (!EnoughSpace(files, s.folder)) {
    ShowText("Warning : There is not enough free space on your save location. It is recommended to make more free "
             "space available, and try again.?",
             kAppTitle, PromptIcon::Warning);
    return;
  }
  bool skipped = false;
  {
    RestoreCurrent restore{hooks, hooks.currentIndex()};
    if (s.formatIndex == 0) {
      Mp3Batch(files, s, mp3, hooks, skipped);
    } else {
      bool stopped = false;
      WmaBatch(files, s, wma, hooks, skipped, stopped);
      if (stopped) return;
    }
  }
  ReportSkipped(skipped);
}

}  // namespace arl
