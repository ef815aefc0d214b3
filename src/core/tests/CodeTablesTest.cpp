/*
 * Table-driven tests of the lookups that turn component result codes into message numbers. Each
 * row of kCases names a table for the failure output, the lookup, an input code and the expected
 * message number, and one test runs every row. Two further tests check the message number tied to
 * each engine call enumerator and the full texts CdEngineBurnResultText builds for known and
 * unknown codes. The tests rely only on the lookups' results, so a change to a table shows here as
 * a mismatched row naming that table and code.
 */
#include "CodeTables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "MessageTable.h"

namespace {

using Lookup = int (*)(int);

// One expectation: calling map with code must give message.
struct Case {
  // Only a label streamed into the failure output; it does not select anything.
  const char* table;
  // Every lookup has the plain type int(int), so rows of different tables share one array.
  Lookup map;
  // The raw result code as the component reports it; negative and far out-of-range values test the
  // fallbacks.
  int code;
  // The expected message number; 0 is the number that shows nothing.
  int message;
};

// Every rule kind of every table: listed codes, both ends of each range, the fallback for
// unlisted codes, and the codes that show nothing.
const Case kCases[] = {
    // Audio engine.
    {"engine", arl::EngineCodeToMessage, 0, 0},
    {"engine", arl::EngineCodeToMessage, 100, 101},
    {"engine", arl::EngineCodeToMessage, 113, 112},
    {"engine", arl::EngineCodeToMessage, 311, 129},
    {"engine", arl::EngineCodeToMessage, 360, 440},
    {"engine", arl::EngineCodeToMessage, 323, 491},  // a result beyond the WAV sizes
    {"engine", arl::EngineCodeToMessage, 111, 100},
    {"engine", arl::EngineCodeToMessage, -5, 100},
    // Mixer.
    {"mixer", arl::MixerCodeToMessage, 0, 0},
    {"mixer", arl::MixerCodeToMessage, 101, 104},
    {"mixer", arl::MixerCodeToMessage, 116, 436},
    {"mixer", arl::MixerCodeToMessage, 117, 385},
    // Waveform display.
    {"display", arl::DisplayCodeToMessage, 0, 0},
    {"display", arl::DisplayCodeToMessage, 112, 0},
    {"display", arl::DisplayCodeToMessage, 110, 129},
    {"display", arl::DisplayCodeToMessage, 121, 417},
    {"display", arl::DisplayCodeToMessage, 122, 168},
    // Effect plug-ins.
    {"plugin", arl::PluginCodeToMessage, 0, 0},
    {"plugin", arl::PluginCodeToMessage, 1, 0},
    {"plugin", arl::PluginCodeToMessage, 2, 129},
    {"plugin", arl::PluginCodeToMessage, 3, 418},
    {"plugin", arl::PluginCodeToMessage, 4, 387},
    {"plugin", arl::PluginCodeToMessage, 5, 399},
    {"plugin", arl::PluginCodeToMessage, 6, 419},
    {"plugin", arl::PluginCodeToMessage, 7, 399},
    {"plugin", arl::PluginCodeToMessage, 256, 399},
    {"plugin", arl::PluginCodeToMessage, 257, 104},
    {"plugin", arl::PluginCodeToMessage, 258, 388},
    {"plugin", arl::PluginCodeToMessage, 263, 393},
    {"plugin", arl::PluginCodeToMessage, 268, 398},
    {"plugin", arl::PluginCodeToMessage, 269, 477},
    {"plugin", arl::PluginCodeToMessage, 270, 399},
    {"plugin", arl::PluginCodeToMessage, 4095, 399},
    {"plugin", arl::PluginCodeToMessage, 4096, 400},
    {"plugin", arl::PluginCodeToMessage, 4106, 410},
    {"plugin", arl::PluginCodeToMessage, 4107, 448},
    {"plugin", arl::PluginCodeToMessage, 4108, 399},
    {"plugin", arl::PluginCodeToMessage, -1, 399},
    // Format helper.
    {"format helper", arl::FormatHelperCodeToMessage, 0, 0},
    {"format helper", arl::FormatHelperCodeToMessage, 101, 129},
    {"format helper", arl::FormatHelperCodeToMessage, 102, 450},
    {"format helper", arl::FormatHelperCodeToMessage, 103, 451},
    {"format helper", arl::FormatHelperCodeToMessage, 104, 449},
    {"format helper", arl::FormatHelperCodeToMessage, 115, 452},
    {"format helper", arl::FormatHelperCodeToMessage, 119, 104},
    {"format helper", arl::FormatHelperCodeToMessage, 120, 456},
    {"format helper", arl::FormatHelperCodeToMessage, 121, 104},
    {"format helper", arl::FormatHelperCodeToMessage, 124, 459},
    {"format helper", arl::FormatHelperCodeToMessage, 125, 460},
    {"format helper", arl::FormatHelperCodeToMessage, 128, 463},
    {"format helper", arl::FormatHelperCodeToMessage, 132, 467},
    {"format helper", arl::FormatHelperCodeToMessage, 133, 104},
    {"format helper", arl::FormatHelperCodeToMessage, 134, 469},
    {"format helper", arl::FormatHelperCodeToMessage, 135, 104},
    {"format helper", arl::FormatHelperCodeToMessage, 136, 471},
    {"format helper", arl::FormatHelperCodeToMessage, 141, 476},
    {"format helper", arl::FormatHelperCodeToMessage, 142, 449},
    // Analog-ripping recorder start.
    {"record start", arl::AnalogRecordStartCodeToMessage, 0, 0},
    {"record start", arl::AnalogRecordStartCodeToMessage, 201, 115},
    {"record start", arl::AnalogRecordStartCodeToMessage, 202, 104},
    {"record start", arl::AnalogRecordStartCodeToMessage, 207, 120},
    {"record start", arl::AnalogRecordStartCodeToMessage, 200, 319},
    {"record start", arl::AnalogRecordStartCodeToMessage, 208, 319},
    {"record start", arl::AnalogRecordStartCodeToMessage, 100, 319},
    // CD engine writing status (pre-check and start).
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 0, 0},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, -1, 243},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, -2, 244},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, -18, 260},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, -19, 283},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 39, 283},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 40, 261},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 61, 282},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 62, 283},
    {"cd engine burn", arl::CdEngineBurnCodeToMessage, 1, 283},
    // CD engine final burn result.
    {"cd engine result", arl::CdEngineBurnResultToMessage, 0, 287},
    {"cd engine result", arl::CdEngineBurnResultToMessage, -1, 243},
    {"cd engine result", arl::CdEngineBurnResultToMessage, -2, 284},
    {"cd engine result", arl::CdEngineBurnResultToMessage, -3, 285},
    {"cd engine result", arl::CdEngineBurnResultToMessage, -4, 286},
    {"cd engine result", arl::CdEngineBurnResultToMessage, 1, 286},
    // XP burner.
    {"xp burner", arl::XpBurnerCodeToMessage, 0, 287},
    {"xp burner", arl::XpBurnerCodeToMessage, -1, 289},
    {"xp burner", arl::XpBurnerCodeToMessage, -12, 300},
    {"xp burner", arl::XpBurnerCodeToMessage, -24, 312},
    {"xp burner", arl::XpBurnerCodeToMessage, -25, 104},
    {"xp burner", arl::XpBurnerCodeToMessage, -26, 313},
    {"xp burner", arl::XpBurnerCodeToMessage, -30, 317},
    {"xp burner", arl::XpBurnerCodeToMessage, -31, 318},
    {"xp burner", arl::XpBurnerCodeToMessage, 1, 318},
    // MP3 encoders.
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 0, 0},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 400, 320},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 402, 322},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 405, 325},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 406, 233},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 407, 327},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 430, 350},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 431, 242},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 432, 352},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 435, 355},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 436, 0},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 438, 0},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 439, 362},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 399, 0},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 500, 356},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 501, 108},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 504, 322},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 507, 242},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 508, 361},
    {"mp3 encoder", arl::Mp3EncoderCodeToMessage, 509, 0},
    // MP3 decoder.
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 0, 0},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 400, 320},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 406, 326},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 430, 350},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 431, 242},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 432, 352},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 433, 364},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 439, 360},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 399, 364},
    {"mp3 decoder", arl::Mp3DecoderCodeToMessage, 241, 364},
    // WMA export.
    {"wma export", arl::WmaExportCodeToMessage, 0, 0},
    {"wma export", arl::WmaExportCodeToMessage, 1, 0},
    {"wma export", arl::WmaExportCodeToMessage, 2, 482},
    {"wma export", arl::WmaExportCodeToMessage, 3, 485},
    {"wma export", arl::WmaExportCodeToMessage, 4, 486},
    {"wma export", arl::WmaExportCodeToMessage, 5, 0},
    {"wma export", arl::WmaExportCodeToMessage, 6, 483},
    {"wma export", arl::WmaExportCodeToMessage, 7, 484},
    {"wma export", arl::WmaExportCodeToMessage, 8, 487},
    {"wma export", arl::WmaExportCodeToMessage, 9, 0},
};

// EXPECT_EQ rather than ASSERT_EQ keeps the loop going, so one run reports every wrong row, each
// with its table and code.
TEST(CodeTables, EveryRuleKind) {
  for (const auto& c : kCases)
    EXPECT_EQ(c.map(c.code), c.message) << c.table << " code " << c.code;
}

// Each pair ties an enumerator of a call to the message shown when that call fails; the cast
// prints the enumerator's number when a check fails.
TEST(CodeTables, RaisingEngineCalls) {
  using R = arl::RippingEngineCall;
  const std::pair<R, int> ripping[] = {
      {R::SaveTrackToFile, 204}, {R::GetNumCDDrives, 205}, {R::GetDriveDetails, 206},
      {R::GetNumTracks, 207},    {R::GetTrackDetails, 208},
  };
  for (const auto& [call, message] : ripping)
    EXPECT_EQ(arl::RippingEngineCallFailureMessage(call), message) << static_cast<int>(call);

  using C = arl::CdEngineCall;
  // GetBurningStatus and StopBurning both expect 237, so this lookup need not give a different
  // number for each call.
  const std::pair<C, int> cd[] = {
      {C::Cleanup, 210},         {C::SaveTrackToFile, 211}, {C::GetNumCDDrives, 212},
      {C::GetDriveDetails, 213}, {C::GetNumTracks, 214},    {C::GetTrackDetails, 215},
      {C::StartBurning, 288},    {C::GetBurningStatus, 237}, {C::StopBurning, 237},
  };
  for (const auto& [call, message] : cd)
    EXPECT_EQ(arl::CdEngineCallFailureMessage(call), message) << static_cast<int>(call);
}

// Known codes give a fixed sentence; any other code gives the shared generic text plus its code as
// eight uppercase hex digits.
TEST(CodeTables, CdEngineBurnResultText) {
  // Shared by the three unknown-code rows, which differ only in the appended code.
  const std::string unexpected =
      "Error: An unexpected error occurred during CD Writing. If the problem persists, please "
      "contact Veltrane Support.";
  // Uses std::string rather than const char* so the expected texts can be built by concatenation.
  const struct {
    int code;
    std::string text;
  } cases[] = {
      {0, "A CD was recorded successfully."},
      {-2, "Could not write the track to disk. Please try again with a different speed for CD "
           "Writing."},
      {5, unexpected + "\\nError code: 00000005"},
      {-4, unexpected + "\\nError code: FFFFFFFC"},
      {0x1234abcd, unexpected + "\\nError code: 1234ABCD"},
  };
  for (const auto& c : cases) EXPECT_EQ(arl::CdEngineBurnResultText(c.code), c.text) << c.code;
}

}  // namespace
