// Which MP3 encoders can encode a given WAV file, and at which bitrates: the widget-free half of
// the MP3 export dialog. The LAME library is optional (loaded at run time); the second encoder
// is always linked in but may refuse a source format.
#pragma once

#include <string>
#include <vector>

#include "LameEncLoader.h"

namespace arl {

inline constexpr const char* kLameEncoderName = "Lame Encoder";
inline constexpr const char* kAcmEncoderName = "Windows ACM Default";
// What the LAME probe tells of a source it cannot read (plain boxes, once per preparation).
inline constexpr const char* kLameNotOpenedText = "Not Opened";
inline constexpr const char* kLameReadErrorText = "File Read Error";

struct Mp3EncoderLists {
  std::vector<std::string> encoders;  // display names, LAME first when available
  std::vector<int> lameBitrates;      // kbit/s, candidate order
  std::vector<int> acmBitrates;
  int preferred = 0;                  // index into `encoders` of the remembered encoder

  const std::vector<int>& BitratesOf(const std::string& encoder) const;
};

// Finds the encoders and their bitrates for `source`. 0 when at least one encoder can produce
// MP3; -1 after the missing-codec offer (message 229, Yes opens the MP3 codec page) or message
// 230 has been shown. `lame` is null when the LAME library is not available. A source the LAME
// probe cannot open shows "Not Opened", one shorter than a WAV header "File Read Error".
int PrepareMp3Encoders(const LameEncApi* lame, const std::string& source, Mp3EncoderLists& lists);

// Whether `encoder` can produce `bitrateKbps` from `source` (the "Save" mode test).
bool EncoderSupportsBitrate(const LameEncApi* lame, const std::string& encoder, const std::string& source,
                            int bitrateKbps);

bool IsLameEncoder(const std::string& encoder);

}  // namespace arl
