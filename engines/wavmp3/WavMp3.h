// The second MP3 encoder: PCM WAV files of 8 or 16 bits, mono or stereo, to constant-bitrate
// MP3 through libshine. One conversion at a time per process; a worker calls the blocking
// ConvertWaveFileToMp3 while the dialog polls GetStatusWavToMP3 and may call
// StopConversionWavToMP3. Paths are UTF-8. Nothing throws and nothing shows a message.
#pragma once

#include <cstdint>

namespace arl::wavmp3 {

// Result codes (the dialog translates 400..439 by its table).
inline constexpr int kOk = 0;
inline constexpr int kNoOutputFormat = 401;     // the source's format has no MP3 form here
inline constexpr int kCodecInitFailed = 405;    // the encoder refused to start
inline constexpr int kBitrateNotSupported = 406;
inline constexpr int kCannotCreateOutput = 408;
inline constexpr int kOutOfMemory = 412;
inline constexpr int kBusy = 413;               // another conversion is running
inline constexpr int kWriteFailed = 418;
inline constexpr int kReadFailed = 429;         // the source ended early or could not be read
inline constexpr int kCancelled = 431;
inline constexpr int kCannotOpenInput = 433;    // missing, unreadable or not a WAV file
inline constexpr int kBadStream = 439;          // the encoder's output is no valid frame sequence
inline constexpr int kNoCodec = 436;            // the encoder itself is unusable

// 0 when this encoder can produce MP3 from `source` at some bitrate; 436 when the encoder is
// unusable; 433 or 401 when the source is the problem.
int IsValidMP3CodecFound(const char* source);

// 0 with *supported = 1 when `bitrateBps` (bit/s, a multiple of 1000) is a layer III bitrate of
// the source's sample rate whose frames the encoder can fill for its channel count; 0 with
// *supported = 0 when it is not; 433 or 401 (and *supported = 0) when the source cannot be used.
int IsBitrateSupported(const char* source, uint32_t bitrateBps, int* supported);

// Encodes `source` into `destination`; blocks until done. The MP3 is written to a new file in the
// destination's folder and replaces `destination` only when complete: a failed or cancelled
// conversion (431) leaves the destination as it was.
int ConvertWaveFileToMp3(const char* source, const char* destination, uint32_t bitrateBps);

// Percent of the source data encoded by the running (or last) conversion, 0..100.
int GetStatusWavToMP3();

// Asks a running conversion to stop; it ends with 431 after the current block. No effect when
// no conversion is running.
void StopConversionWavToMP3();

}  // namespace arl::wavmp3
