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

}  // namespace vtwav2ra
