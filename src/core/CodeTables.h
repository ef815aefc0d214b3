// Tables that turn the result codes of engines, controls and converters into message numbers.
// Each lookup returns the message number to show, or 0 when the code shows nothing.
#pragma once

#include <cstddef>
#include <string>

namespace arl {

struct CodeMapping {
  int code;
  int message;  // 0: the code shows nothing
};

// A run of codes that maps onto a run of consecutive messages: code `from` gives `message`, and
// each step from `from` towards `to` (either direction) gives the next message number.
struct CodeRange {
  int from;
  int to;
  int message;
};

struct CodeTable {
  const CodeMapping* entries;
  std::size_t count;
  const CodeRange* ranges;
  std::size_t rangeCount;
  int otherwise;  // message for every code neither listed nor in a range (0: nothing)
};

// Looks `code` up in `table`: a listed code first, then the ranges, then `otherwise`. Code 0
// (success) gives 0 unless the table lists it.
int MapCode(const CodeTable& table, int code);

// Audio engine codes → messages.
int EngineCodeToMessage(int code);
// Editor/analog mixer codes → messages.
int MixerCodeToMessage(int code);
// Waveform display and overview codes → messages.
int DisplayCodeToMessage(int code);

// Effect plug-in result codes (the seven-function plug-in interface, also used by the built-in
// clean-up engines) → messages.
int PluginCodeToMessage(int code);
// Format helper (fmthlp) codes of the format dialog and the format conversion → messages.
int FormatHelperCodeToMessage(int code);
// `AudioStartRecord` results of the analog-ripping recorder (REREZARI) → messages.
int AnalogRecordStartCodeToMessage(int code);

// Calls into the ripping engine (ripping) whose failure (the call raised) is reported by number.
enum class RippingEngineCall {
  GetNumCDDrives,     // ASPIGetNumCDDrives
  GetDriveDetails,    // ASPIGetDriveDetails
  GetNumTracks,       // ASPIGetNumTracks
  GetTrackDetails,    // ASPIGetTrackDetails
  SaveTrackToFile,    // ASPISaveTrackToFile
};
// Message for a ripping-engine call that raised.
int RippingEngineCallFailureMessage(RippingEngineCall call);

// Calls into the CD engine (cdengine) whose failure (the call raised) is reported by number.
enum class CdEngineCall {
  Cleanup,          // CleanupECDEngine
  SaveTrackToFile,  // SaveTrackToFile
  GetNumCDDrives,   // GetNumCDDrives
  GetDriveDetails,  // GetDriveDetails
  GetNumTracks,     // GetNumTracks
  GetTrackDetails,  // GetTrackDetails
  StartBurning,     // StartCDBurning: its message follows the engine's own exception text
  GetBurningStatus, // GetCDBurningStatus
  StopBurning,      // StopCDBurning
};
// Message for a CD-engine call that raised.
int CdEngineCallFailureMessage(CdEngineCall call);

// CD engine (cdengine) writing status codes of the burn pre-check and the burn start → messages.
int CdEngineBurnCodeToMessage(int code);
// CD engine (cdengine) final burn result (finished state) → message; 0 gives the success message.
int CdEngineBurnResultToMessage(int code);
// The text the Burn window shows for a CD engine final burn result: the message of the result, and
// for an unexpected result the characters "\nError code: " (a backslash and the letter n) followed
// by the result as 8 upper-case hexadecimal digits.
std::string CdEngineBurnResultText(int code);
// XP burner codes of the burn pre-check and the finished state → messages; 0 gives the success
// message.
int XpBurnerCodeToMessage(int code);

// MP3 encoder results (the second MP3 encoder wavmp3, codes 400 to 439, and the LAME encoder
// lame_enc, codes 500 to 508) → messages.
int Mp3EncoderCodeToMessage(int code);
// MP3 decoder engine (mp3wav) results → messages.
int Mp3DecoderCodeToMessage(int code);
// WMA export library (pcmtowma) results → messages.
int WmaExportCodeToMessage(int code);

}  // namespace arl
