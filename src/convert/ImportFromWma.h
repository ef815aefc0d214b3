// File > Import > From WMA: choose a WMA file, check the temporary drive has room, decode it into
// a temporary WAV behind the import dialog and hand the result to the editor as a new file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TWmatoWaveForm;

namespace arl {

// What the command needs from the editor.
struct WmaImportHooks {
  std::function<bool()> isRecording;
  std::function<void()> stopPlayback;
  std::function<void(bool)> setBusy;                         // AppBusy
  std::function<void(const std::string&)> openAsNewFile;     // the decoded WAV, now the editor's
  std::string tempFolder;                                    // the work folder
};

// Bytes the decoded WAV will take (16-bit stereo 44.1 kHz): from the bitrate when known, else
// from the duration; 0 when neither is known.
uint64_t EstimateDecodedWmaBytes(uint64_t fileBytes, uint32_t bitrate, uint64_t durationMs);

void ImportFromWma(TWmatoWaveForm& form, const WmaImportHooks& hooks);

}  // namespace arl
