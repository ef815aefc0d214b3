// The one export of the encoder library.
#include "RaEncode.h"
#include "vtwav2ra_encoder.h"

// Null paths give 6, and any exception becomes 7, so no C++ exception crosses the C boundary.
// Every other code comes from EncodeWavToRealAudio.
extern "C" VTWAV2RA_ENCODER_API int vtwav2ra_encode(const char* wavPath, const char* raPath, int32_t* progress,
                                                    int32_t* cancel) {
  if (wavPath == nullptr || raPath == nullptr) return 6;
  try {
    return vtwav2ra::EncodeWavToRealAudio(wavPath, raPath, {progress, cancel});
  } catch (...) {
    return 7;
  }
}
