// File > Export > To Real Audio: prepares a WAV file beside the current file's original and
// hands it to vtwav2ra, whose own dialog names and writes the RealAudio file.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace arl {

struct RealAudioExportHooks {
  std::function<bool()> hasCurrentFile;
  std::function<bool()> isRecording;
  std::function<void()> stopPlayback;
  std::function<void(bool)> setBusy;                        // AppBusy
  std::function<std::string()> openedPath;                  // the current file as it was opened
  std::function<bool(const std::string&)> copyWorkspaceTo;  // copy with progress; false: failed
  QWidget* owner = nullptr;
};

// FileExportToRealAudioMenuClick.
void ExportCurrentFileToRealAudio(const RealAudioExportHooks& hooks);

}  // namespace arl
