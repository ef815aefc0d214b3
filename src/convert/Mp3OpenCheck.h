// Whether an MP3 file can be opened for editing: tells a missing decoder (the offer to download
// one) apart from a file the decoder cannot read (the decoder's own message).
#pragma once

#include <string>

namespace arl {

inline constexpr int kMsgMp3ComponentMissing = 229;

// 0 when the decoder can decode `mp3Path`. When the decoder itself is not usable, asks message
// 229 (Yes opens the MP3 codec page) and returns 229. When the file is missing, empty, damaged
// or not MPEG audio, shows the decoder's message for it and returns that message's number.
int CheckMp3ForOpening(const std::string& mp3Path);

}  // namespace arl
