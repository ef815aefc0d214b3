#include "RaEncode.h"

#include "WmaSongInfo.h"

namespace vtwav2ra {

int EncodeWavToRealAudio(const std::string& wavPath, const std::string& raPath, const pcmtowma::JobWords& words) {
  pcmtowma::EncodeTarget target;
  target.muxer = "rm";
  target.encoder = "real_144";
  target.sampleRate = 8000;
  target.channels = 1;
  for (auto& [key, value] : pcmtowma::ReadSongInfo(wavPath)) {
    if (key == "title" || key == "author" || key == "copyright" || key == "comment")
      target.metadata.emplace_back(key, value);
  }
  return pcmtowma::EncodeWavFile(wavPath, raPath, target, words);
}

std::string FailureText(int code) {
  switch (code) {
    case 2:
    case 3:
      return "The RealAudio encoder is not available.";
    case 4:
      return "The WAV file is not in a format that can be exported (8 or 16-bit PCM, mono or stereo).";
    case 5:
      return "The WAV file could not be read.";
    case 6:
      return "The WAV file could not be opened, or the RealAudio file could not be created.";
    default:
      return "Error writing the RealAudio file.";
  }
}

}  // namespace vtwav2ra
