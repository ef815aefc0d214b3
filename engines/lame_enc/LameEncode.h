// Encoding one PCM WAV file into one MP3 file through the LAME encoder library: the worker body
// of the MP3 export dialog's LAME path. Streams the source chunk by chunk, reports progress and
// obeys a stop flag between chunks. Widget-free; returns a code and shows nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "LameEncLoader.h"

namespace arl {

inline constexpr int kLameEncodeOk = 0;
inline constexpr int kLameBitrateTooHigh = 406;    // 8000..22050 Hz source above 160 kbit/s
inline constexpr int kLameSourceMissing = 500;
inline constexpr int kLameNotWave = 501;           // not a readable 8/16-bit mono/stereo PCM WAV
inline constexpr int kLameInitFailed = 502;        // beInitStream refused the configuration
inline constexpr int kLameNotLoaded = 503;
inline constexpr int kLameNoMemory = 504;
inline constexpr int kLameReadFailed = 505;
inline constexpr int kLameEncodeFailed = 506;      // encoder or destination write failure
inline constexpr int kLameStopped = 507;
// The destination cannot be created; the dialog shows "File is already open in some other
// application!" and nothing else.
inline constexpr int kLameDestinationBusy = 509;

// Shared between the worker and the dialog.
struct LameEncodeControl {
  std::atomic<bool> stop{false};     // set by the dialog; read after every chunk
  std::atomic<int32_t> percent{0};   // of the source data bytes consumed, only ever grows
};

// Encodes `source` into `destination` at `bitrateKbps` with `api` (nullptr → 503). The caller
// clears the stop flag before starting it. The MP3 is written to a new file in the destination's
// folder and moved over `destination` only when complete, so a failed or stopped encoding leaves
// the destination as it was.
int LameEncodeFile(const LameEncApi* api, const std::string& source, const std::string& destination, int bitrateKbps,
                   LameEncodeControl& control);

}  // namespace arl
