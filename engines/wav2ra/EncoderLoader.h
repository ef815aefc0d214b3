// The dialog's way to the encoder: the encoder library beside this one, loaded at the first
// export and kept for the rest of the process.
#pragma once

#include <string>

#include "AudioEncode.h"

namespace vtwav2ra {

// The text the dialog shows for the one output format.
inline constexpr const char* kRaFormatText = "RealAudio 1.0 (14.4), 8 kHz, mono";

// The file name of the encoder library.
extern const char* const kEncoderLibraryName;

// 0, pcmtowma::kCancelled, or a code of the encode loop (AudioEncode.h); 2 when the encoder
// library cannot be loaded.
int EncodeWithEncoderLibrary(const std::string& wavPath, const std::string& raPath, const pcmtowma::JobWords& words);

// A short text for a code of the encode loop, shown in the dialog.
std::string FailureText(int code);

}  // namespace vtwav2ra
