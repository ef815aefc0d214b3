// RealAudio encoding without widgets: the source resampled to 8 kHz mono and encoded as
// RealAudio 1.0 (14.4) in a RealMedia file.
#pragma once

#include <string>

#include "AudioEncode.h"

namespace vtwav2ra {

// 0, pcmtowma::kCancelled, or a code of the encode loop (AudioEncode.h).
int EncodeWavToRealAudio(const std::string& wavPath, const std::string& raPath, const pcmtowma::JobWords& words);

}  // namespace vtwav2ra
