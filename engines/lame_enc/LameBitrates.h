// Which constant bitrates the LAME encoder can produce for a source WAV file: the candidate list
// both MP3 encoders are probed with, the fixed rules per sample rate, and the probe that asks
// the encoder library itself. Widget-free; the MP3 export dialog fills its boxes from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LameEncInterface.h"
#include "LameEncLoader.h"

namespace arl {

// Candidate bitrates in kbit/s, in the order they are tested and listed.
inline constexpr std::array<int, 16> kMp3CandidateBitrates = {20,  24,  32,  40,  48,  56,  64,  80,
                                                              96, 112, 128, 160, 192, 224, 256, 320};

// The configuration every LAME encoding uses: constant bitrate, high-quality preset, mono for a
// one-channel source, stereo otherwise; the reserved info frame makes the result gapless.
BE_CONFIG MakeLameConfig(uint32_t sampleRate, uint16_t channels, int bitrateKbps);

// The rules that hold whatever the library says: never 20 or less; nothing of 24 or less from
// 44100 Hz or more; nothing above 160 from 8000 to 22050 Hz.
bool LameBitrateAllowed(uint32_t sampleRate, int bitrateKbps);

enum class LameProbe {
  Supported,
  NotSupported,
  NotOpened,  // the source cannot be opened (the dialog shows "Not Opened")
  ReadError,  // the source is shorter than a WAV header (the dialog shows "File Read Error")
};

// The source format the probe looks at.
struct LameSourceHeader {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint16_t bitsPerSample = 0;
};

// NotOpened (cannot be opened), ReadError (shorter than a 44-byte WAV header), NotSupported (not a
// PCM WAV the WAV reader takes, an empty data chunk allowed) or Supported with `header` filled
// from the "fmt " chunk, wherever it lies in the file.
LameProbe ReadLameSourceHeader(const std::string& source, LameSourceHeader& header);

// Supported exactly when the rules allow the bitrate and beInitStream accepts the configuration.
bool LameAcceptsBitrate(const LameEncApi& api, const LameSourceHeader& header, int bitrateKbps);

// The LAME bitrate probe for one bitrate; NotSupported when `api` is null (library not loaded).
LameProbe ProbeLameBitrate(const LameEncApi* api, const std::string& source, int bitrateKbps);

// Every candidate the probe supports, in candidate order; `problem` (optional) receives the
// header result when the source could not be read (NotOpened/ReadError/NotSupported).
std::vector<int> LameBitrateList(const LameEncApi* api, const std::string& source, LameProbe* problem = nullptr);

}  // namespace arl
