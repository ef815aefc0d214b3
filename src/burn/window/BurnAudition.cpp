// Auditions of the selected entry: WAV through the audio engine's player, MP3 decoded into the
// work folder and played the same way, WMA through WmaStream on the Preferences output device.
#include <QTableWidget>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <fstream>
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

// How much of an MP3 file the first decode takes: several seconds at any common bit rate.
constexpr std::streamsize kHeadBytes = 96 * 1024;

// A path without an extension is taken as a WAV: "track" becomes "track.wav", while "a.mp3" stays
// as it is.
std::string WithWavExtension(const std::string& path) { return arl::FileExtension(path).empty() ? path + ".wav" : path; }

// Removes the file if it exists, ignoring errors, and empties the path so that a later call does
// nothing.
void RemoveFile(std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  path.clear();
}

// Copies the first `bytes` of audio of `from` (after an ID3v2 tag at its start) into `to`; false
// when nothing could be copied.
bool CopyHead(const std::string& from, const std::string& to, std::streamsize bytes) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  if (!in || !out) return false;
  unsigned char tag[10] = {};
  in.read(reinterpret_cast<char*>(tag), sizeof tag);
  std::streamoff skip = 0;
  // An ID3v2 tag is skipped only when the header starts with "ID3" and its four size bytes have
  // their high bits clear. For example, size bytes 00 00 02 01 give (2 << 7) | 1 = 257, so the
  // audio starts at 10 + 257 = 267, or at 277 when flag bit 0x10 adds a 10-byte footer.
  if (in.gcount() == 10 && tag[0] == 'I' && tag[1] == 'D' && tag[2] == '3' && ((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) == 0)
    skip = 10 + ((std::streamoff{tag[6]} << 21) | (std::streamoff{tag[7]} << 14) | (std::streamoff{tag[8]} << 7) | tag[9]) +
           ((tag[5] & 0x10) != 0 ? 10 : 0);
  // Clears the end-of-file state a short header read may leave, so that the seek and read below
  // still work.
  in.clear();
  in.seekg(skip);
  std::vector<char> buffer(static_cast<std::size_t>(bytes));
  // A file shorter than bytes is copied whole; got is the count actually read.
  in.read(buffer.data(), bytes);
  const std::streamsize got = in.gcount();
  out.write(buffer.data(), got);
  return got > 0 && static_cast<bool>(out);
}

}  // namespace

void TBurnListPanel::AuditionClick() {
  const int r = SelectedEntry();
  if (r < 0) return;
  StopAuditions();
  const std::string path = WithWavExtension(list_.Entries()[static_cast<std::size_t>(r)].FilePath);
  if (arl::BurnKindOf(path) == arl::BurnFileKind::Wma) {
    const arl::WmaStreamApi* api = nullptr;
    // If the binding is missing or the file's info cannot be read, the audition ends without a
    // message.
    if (arl::BindWmaStream(api) != 0) return;
    WmaFileInfo info{};
    // strncpy stops one byte short of the buffer and info was zeroed, so the path stays
    // terminated.
    std::strncpy(info.path, path.c_str(), sizeof info.path - 1);
    if (api->GetFileInfo(&info) != 0) return;
    // A missing device callback or a negative device selects WMA_DEFAULT_DEVICE.
    const int device = outputDevice_ ? outputDevice_() : -1;
    WmaPlayback* handle = nullptr;
    if (api->StartPlayBack(&handle, device < 0 ? WMA_DEFAULT_DEVICE : static_cast<uint32_t>(device), path.c_str(), 0,
                           0) == 0)
      wmaAudition_ = handle;
    return;
  }
  if (arl::BurnKindOf(path) == arl::BurnFileKind::Mp3) {
    if (!StartMp3Audition(path)) arl::ShowText("Cannot play the file.", arl::kAppTitle, arl::PromptIcon::None);
    return;
  }
  const int code = arl::engine::AudioPlayWave(path.c_str(), 0, 1, 0, 0, 0);
  if (code != 0) {
    arl::ShowErrorMessage(code);
    return;
  }
  // Marks the engine player as in use, so that StopAuditions stops it.
  playerAudition_ = true;
}

bool TBurnListPanel::StartMp3Audition(const std::string& path) {
  const std::string folder = WorkFolder();
  // This name receives the whole-file WAV; without it no audition starts.
  auditionTemp_ = arl::NewPreparedName(folder, arl::kTempPrefixBurn);
  if (auditionTemp_.empty()) return false;
  // The head first: a short file decodes at once.
  auditionHead_ = arl::NewPreparedName(folder, arl::kTempPrefixBurn);
  const std::string headName = arl::NewPreparedName(folder, arl::kTempPrefixBurn);
  if (!headName.empty()) {
    // The head copy gets the fresh name with an mp3 extension. If the rename fails, that name is
    // removed and the head step is skipped.
    auditionHeadMp3_ = arl::SwapExtension(headName, "mp3");
    std::error_code ec;
    std::filesystem::rename(headName, auditionHeadMp3_, ec);
    if (ec) {
      std::string stray = headName;
      RemoveFile(stray);
      auditionHeadMp3_.clear();
    }
  }
  // The head plays only if every step succeeds: copy the first kHeadBytes of audio, decode them
  // into auditionHead_, and start playing.
  const bool head = !auditionHead_.empty() && !auditionHeadMp3_.empty() &&
                    CopyHead(path, auditionHeadMp3_, kHeadBytes) &&
                    arl::mp3wav::ConvertMP3FileIntoWave(auditionHeadMp3_.c_str(), auditionHead_.c_str()) == 0 &&
                    arl::engine::AudioPlayWave(auditionHead_.c_str(), 0, 1, 0, 0, 0) == 0;
  // The head MP3 is removed whether or not the head step worked.
  RemoveFile(auditionHeadMp3_);
  if (!head) {
    RemoveFile(auditionHead_);
    // The whole file, then play (an MP3 whose head holds no audio, e.g. a large tag).
    if (arl::mp3wav::ConvertMP3FileIntoWave(path.c_str(), auditionTemp_.c_str()) != 0 ||
        arl::engine::AudioPlayWave(auditionTemp_.c_str(), 0, 1, 0, 0, 0) != 0) {
      RemoveFile(auditionTemp_);
      return false;
    }
    playerAudition_ = true;
    return true;
  }
  playerAudition_ = true;
  mp3Done_ = false;
  const std::string whole = auditionTemp_;
  // While the head plays, a worker decodes the full file into auditionTemp_; path and whole are
  // captured by value.
  mp3Worker_ = std::thread([this, path, whole] {
    mp3Result_ = arl::mp3wav::ConvertMP3FileIntoWave(path.c_str(), whole.c_str());
    mp3Done_ = true;
  });
  // The timer is created once and reused. Every 50 ms it checks mp3Done_ and does the hand-over on
  // the GUI thread.
  if (mp3Timer_ == nullptr) {
    mp3Timer_ = new QTimer(this);
    mp3Timer_->setInterval(50);
    connect(mp3Timer_, &QTimer::timeout, this, [this] {
      if (mp3Done_) Mp3DecodeFinished();
    });
  }
  mp3Timer_->start();
  return true;
}

void TBurnListPanel::Mp3DecodeFinished() {
  mp3Timer_->stop();
  if (mp3Worker_.joinable()) mp3Worker_.join();
  // There is nothing to hand over if the audition was stopped or the head never played.
  if (!playerAudition_ || auditionHead_.empty()) return;
  if (mp3Result_ == 0) {
    // Over to the whole file where the head has got to.
    const uint32_t position = arl::engine::AudioGetPosition(1);
    arl::engine::AudioStop();
    // If the whole file cannot start, the player is marked idle.
    if (arl::engine::AudioPlayWave(auditionTemp_.c_str(), position, 1, 0, 0, 0) != 0) playerAudition_ = false;
  }
  // The head WAV is removed whether or not the hand-over happened.
  RemoveFile(auditionHead_);
}

void TBurnListPanel::StopAuditions() {
  if (wmaAudition_ != nullptr) {
    const arl::WmaStreamApi* api = nullptr;
    if (arl::BindWmaStream(api) == 0) api->StopPlayBack(wmaAudition_);
    wmaAudition_ = nullptr;
  }
  // Joining here means the worker can no longer write mp3Result_ or the temp WAV after the files
  // below are removed.
  if (mp3Worker_.joinable()) {
    arl::mp3wav::StopConversion();
    mp3Worker_.join();
  }
  if (mp3Timer_ != nullptr) mp3Timer_->stop();
  if (playerAudition_) {
    arl::engine::AudioStop();
    playerAudition_ = false;
  }
  // All three temp files are removed and their names cleared, so calling this again is harmless.
  RemoveFile(auditionHead_);
  RemoveFile(auditionHeadMp3_);
  RemoveFile(auditionTemp_);
}
