// Fuzz entry for the MP3 decoder: the input becomes an MP3 file, then every read-only query and
// a full decode into a WAV file run on it. None may crash, hang or read out of bounds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "Mp3Wav.h"

namespace {
// A private folder for this run, removed with its files when the run ends through exit()
// (libFuzzer and the replay driver both do).
class RunFolder {
 public:
  RunFolder() : path_(std::filesystem::temp_directory_path() / ("arl-mp3wav-fuzz-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& Folder() {
  static const RunFolder folder;
  return folder.path();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string mp3 = (Folder() / "input.mp3").string();
  const std::string wav = (Folder() / "output.wav").string();
  std::FILE* file = std::fopen(mp3.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  using namespace arl::mp3wav;
  const int possible = IsConversionPossible(mp3.c_str());
  const int kbps = GetBitRateOfMp3File(mp3.c_str());
  const uint32_t ms = GetLengthOfMp3File(mp3.c_str());
  const int code = ConvertMP3FileIntoWave(mp3.c_str(), wav.c_str());
  // A file the decoder calls undecodable must not convert.
  if (!possible && code == kOk) __builtin_trap();
  if (kbps < 0) __builtin_trap();
  (void)ms;
  std::error_code ec;
  std::filesystem::remove(wav, ec);
  return 0;
}
