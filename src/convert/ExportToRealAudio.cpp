#include "ExportToRealAudio.h"

#include <cstring>
#include <filesystem>

#include "ExportNames.h"
#include "vtwav2ra.h"

namespace arl {

void ExportCurrentFileToRealAudio(const RealAudioExportHooks& hooks) {
  if (!hooks.hasCurrentFile() || hooks.isRecording()) return;
  if (hooks.stopPlayback) hooks.stopPlayback();
  hooks.setBusy(true);
  struct BusyGuard {
    const RealAudioExportHooks& h;
    ~BusyGuard() { h.setBusy(false); }
  } busy{hooks};

  const std::string opened = hooks.openedPath();
  const std::string wavPath = ReplaceExtension(opened, "wav");
  const std::string raPath = ReplaceExtension(opened, "ra");
  // An existing WAV file of that name is exported as it is on disk.
  std::error_code ec;
  if (!std::filesystem::exists(wavPath, ec) && !hooks.copyWorkspaceTo(wavPath)) return;
  char buffer[VTWAV2RA_PATH_SIZE] = {};
  std::strncpy(buffer, raPath.c_str(), sizeof buffer - 1);
  try {
    (void)RAExport(hooks.owner, wavPath.c_str(), buffer);
  } catch (...) {
    // A fault inside the library does not end the program.
  }
}

}  // namespace arl
