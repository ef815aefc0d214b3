// The MP3 decoder: MP3 files (MPEG audio layer I/II/III, any ID3v2 tag at the start and ID3v1
// tag at the end skipped) to 16-bit PCM WAV through libmpg123, gapless where the file carries an
// encoder info frame. One conversion at a time per process; a worker calls the blocking
// ConvertMP3FileIntoWave while the dialog polls GetStatus and may call StopConversion. Paths
// are UTF-8. Nothing throws and nothing shows a message.
#pragma once

#include <cstdint>

namespace arl::mp3wav {

// Result codes (the dialog translates 400..439 by its table).
inline constexpr int kOk = 0;
inline constexpr int kDecoderInitFailed = 405;  // the decoder could not be created
inline constexpr int kCannotOpenInput = 407;    // missing or unreadable MP3 file
inline constexpr int kCannotCreateOutput = 408;
inline constexpr int kCloseFailed = 409;        // the WAV sizes could not be written
inline constexpr int kConfigureFailed = 411;    // the decoder refused the output format
inline constexpr int kOutOfMemory = 412;
inline constexpr int kBusy = 413;               // another conversion is running
inline constexpr int kWriteFailed = 418;
inline constexpr int kBadInput = 429;           // no MPEG audio in the file, or it is corrupt
inline constexpr int kCancelled = 431;
inline constexpr int kNoSpace = 432;            // the decoded file would not fit on the drive
inline constexpr int kTooLong = 439;            // the decoded audio exceeds what a WAV file holds

// Decodes `mp3Path` into the WAV file `wavPath`; blocks until done. The WAV is written to a new
// file in the destination's folder and replaces `wavPath` only when complete: a failed or
// cancelled decoding (431) leaves `wavPath` as it was.
int ConvertMP3FileIntoWave(const char* mp3Path, const char* wavPath);

// Percent of the MP3 file decoded by the running (or last) conversion, 0..100.
int GetStatus();

// Asks a running conversion to stop; it ends with 431 after the current block. No effect when no
// conversion is running.
void StopConversion();

// 1 when the file holds MPEG audio this decoder can decode, else 0.
int IsConversionPossible(const char* mp3Path);

// Why a file can or cannot be decoded: 0 (it can), 405 or 411 (the decoder itself cannot be set
// up), 407 (the file cannot be opened), 429 (no decodable MPEG audio: empty, damaged or another
// kind of file) or 412.
int CheckMp3File(const char* mp3Path);

// Bitrate in kbit/s: the frame bitrate of a constant-bitrate file, the average of a variable
// one; 0 when the file cannot be read.
int GetBitRateOfMp3File(const char* mp3Path);

// Playing time in milliseconds (gapless length, rounded); 0 when the file cannot be read.
uint32_t GetLengthOfMp3File(const char* mp3Path);

// 1 when the decoder is usable.
int IsMP3CodecFound();

}  // namespace arl::mp3wav
