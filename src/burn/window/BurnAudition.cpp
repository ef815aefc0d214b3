// Auditions of the selected entry: WAV through the audio engine's player, MP3 decoded into the
// work folder and played the same way, WMA through WmaStream on the Preferences output device.
#include <QTableWidget>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "AudioEngine.h"
#include "BurnListPanel.h"
#include "BurnPreparation.h"
#include "ErrorMessage.h"
#include "Mp3Wav.h"
#include "ResultCodes.h"
#include "TempFiles.h"
#include "WmaStreamBinding.h"

namespace {

std::string WithWavExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".wav";
  return path;
}

void RemoveFile(std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  path.clear();
}

}  // namespace

void TBurnListPanel::AuditionClick() {
  const int r = SelectedEntry();
  if (r < 0) return;
  StopAuditions();
  const std::string path = WithWavExtension(list_.Entries()[static_cast<std::size_t>(r)].FilePath);
  if (arl::BurnKindOf(path) == arl::BurnFileKind::Wma) {
    const arl::WmaStreamApi* api = nullptr;
    if (arl::BindWmaStream(api) != 0) return;
    WmaFileInfo info{};
    std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
    if (api->GetFileInfo(&info) != 0) return;
    const int device = outputDevice_ ? outputDevice_() : -1;
    WmaPlayback* handle = nullptr;
    if (api->StartPlayBack(&handle, device < 0 ? WMA_DEFAULT_DEVICE : static_cast<uint32_t>(device), path.c_str(), 0,
                           0) == 0)
      wmaAudition_ = handle;
    return;
  }
  std::string playable = path;
  if (arl::BurnKindOf(path) == arl::BurnFileKind::Mp3) {
    auditionTemp_ = arl::NewPreparedName(WorkFolder(), arl::kTempPrefixBurn);
    if (auditionTemp_.empty() || arl::mp3wav::ConvertMP3FileIntoWave(path.c_str(), auditionTemp_.c_str()) != 0) {
      RemoveFile(auditionTemp_);
      arl::ShowText("Cannot play the file.", arl::kAppTitle, arl::PromptIcon::None);
      return;
    }
    playable = auditionTemp_;
  }
  const int code = arl::engine::AudioPlayWave(playable.c_str(), 0, 1, 0, 0, 0);
  if (code != 0) {
    RemoveFile(auditionTemp_);
    arl::ShowErrorMessage(code);
    return;
  }
  playerAudition_ = true;
}

void TBurnListPanel::StopAuditions() {
  if (wmaAudition_ != nullptr) {
    const arl::WmaStreamApi* api = nullptr;
    if (arl::BindWmaStream(api) == 0) api->StopPlayBack(wmaAudition_);
    wmaAudition_ = nullptr;
  }
  if (playerAudition_) {
    arl::engine::AudioStop();
    playerAudition_ = false;
  }
  RemoveFile(auditionTemp_);
}
