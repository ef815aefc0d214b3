/*
 * Runs the WMA import. It binds the stream library, asks for a file, reads the file's info and
 * checks free space against an estimate. It then decodes into a new temporary file through the
 * form and hands that file to the editor. The busy state is set on entry and cleared by the guard
 * on every return.
 */
#include "ImportFromWma.h"

#include <cstring>
#include <filesystem>

#include "DiskSpace.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "VendorPages.h"
#include "WmatoWaveForm.h"

namespace arl {

uint64_t EstimateDecodedWmaBytes(uint64_t fileBytes, uint32_t bitrate, uint64_t durationMs) {
  // Example: fileBytes 1,000,000 and bitrate 128000 give 1,000,000 × 1,411,200 / 128000 =
  // 11,025,000 bytes. On the duration path, 1000 ms gives 176,400 bytes, at 4 bytes per frame.
  if (bitrate > 0) return fileBytes * 44100ull * 16ull * 2ull / bitrate;
  return durationMs * 44100ull * 4ull / 1000ull;
}

void ImportFromWma(TWmatoWaveForm& form, const WmaImportHooks& hooks) {
  if (hooks.isRecording && hooks.isRecording()) return;
  hooks.setBusy(true);
  struct BusyGuard {
    const WmaImportHooks& h;
    ~BusyGuard() { h.setBusy(false); }
  } busy{hooks};
  if (hooks.stopPlayback) hooks.stopPlayback();

  const WmaStreamApi* api = nullptr;
  // A nonzero bind result offers the codec download instead of showing the file dialog.
  if (BindWmaStream(api) != 0) {
    OfferWmaCodecDownload();
    return;
  }

  FileDialogRequest request;
  request.kind = FileDialogKind::OpenFile;
  request.filter = "WMA Files (*.WMA *.wma)";
  const FileDialogAnswer chosen = Prompts().FileDialog(request);
  if (!chosen.accepted || chosen.paths.empty()) return;
  const std::string& wmaPath = chosen.paths.front();

  WmaFileInfo info;
  std::memset(&info, 0, sizeof info);
  std::strncpy(info.path, wmaPath.c_str(), sizeof info.path - 1);
  // A path too long for the info buffer would have been cut short by strncpy, so it is refused
  // with the same warning as an unreadable file.
  if (wmaPath.size() >= sizeof info.path || api->GetFileInfo(&info) != 0) {
    ShowText("Warning: Cannot open file. The file has Copy protection", kAppTitle, PromptIcon::Warning);
    return;
  }

  std::error_code ec;
  const uint64_t fileBytes = std::filesystem::file_size(wmaPath, ec);
  // When the size cannot be read, 0 file bytes are used, so a known bitrate then gives an estimate
  // of 0.
  const uint64_t needed = EstimateDecodedWmaBytes(ec ? 0 : fileBytes, info.bitrate, info.duration);
  const auto freeBytes = FreeDiskSpace(hooks.tempFolder);
  // An unknown free space, meaning an empty optional, counts as not enough.
  if (!freeBytes || *freeBytes < needed) {
    ShowText("Warning : There is not enough free space on your temporary drive. It is recommended to make more "
             "free space available, and try again.?",
             kAppTitle, PromptIcon::Warning);
    return;
  }

  const std::string wavPath = CreateTempFile(hooks.tempFolder, kTempPrefixEditor);
  if (wavPath.empty()) {
    ShowErrorMessage(160);
    return;
  }
  const int status = form.DecodeWma(wavPath, wmaPath, "Importing WMA File");
  if (status == 0) {
    // On success the temporary file passes to the editor instead of being removed.
    hooks.openAsNewFile(wavPath);
  } else {
    std::filesystem::remove(wavPath, ec);  // nothing of a failed import stays behind
  }
}

}  // namespace arl
