/*
 * Tests the message table on its own and against the code tables. ForEachMessage walks every entry
 * in order for the sorting and text checks, and MessageText looks up single numbers for exact
 * texts, for the format-helper range and for the numbers that have no text. The last test probes
 * every code lookup over a wide range of codes, plus every engine call, and demands that the
 * numbers left without a text are exactly kNoText, tying the message table and the code tables
 * together.
 */
#include "MessageTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "CodeTables.h"

namespace {

TEST(MessageTable, IsSortedAndEveryTextIsNonEmpty) {
  // Starting at -1 lets 0 be the first number; the strict greater-than also rejects duplicate
  // numbers.
  int previous = -1;
  arl::ForEachMessage([&](int number, const char* text) {
    EXPECT_GT(number, previous);
    // ASSERT_NE inside the lambda only returns from the lambda, so the walk goes on with the next
    // entry.
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::strlen(text), 0u) << number;
    // Line breaks are the control characters themselves, never a backslash escape left in the text.
    EXPECT_EQ(std::strchr(text, '\\'), nullptr) << number;
    previous = number;
  });
}

// Texts must match byte for byte, including embedded line breaks, trailing blanks and newlines,
// and unfilled %s or %d placeholders.
TEST(MessageTable, ExactTexts) {
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {100,
       "An unknown error has occured in OTWavePlayerDLL. \nPlease contact Veltrane technical "
       "support. Error code 100"},
      {129, "Warning: User has aborted the process."},
      {148, "Error : File %s does not exists. Error code 148"},
      {175,
       "Error : Cannot ascend data chunk. Please close other applications an dtry again. Error "
       "code 175"},
      {181,
       "Error: Cannot create thread for making edit file. The system might be low on resoruces. "
       "Please close other applications and try again."},
      {196,
       "Error: An unexpected error occurred during CD Ripping. If the problem persists, please "
       "contact Veltrane Support.\nError Code : %d"},
      {201,
       "Error: There is not enough free space on your temporary work drive. Please make more free "
       "space available, or select a fewer number of tracks to rip, and try again.\n"},
      {204,
       "Error: Could not make a required call into the ripping.dll. Error code : A003. Please "
       "contact Veltrane Support for more information."},
      {208,
       "Error: Could not make a required call into the ripping.dll. Error code : A007. Please "
       "contact Veltrane Support for more information."},
      {210,
       "Error: Could not make a required call into the ecdiface.dll. Error code : B002. Please "
       "contact Veltrane Support for more information."},
      {215,
       "Error: Could not make a required call into the ecdiface.dll. Error code : B007. Please "
       "contact Veltrane Support for more information."},
      {233,
       "The selected Codec cannot produce MP3 files at kbit Bitrate. Please select another "
       "bit-rate or a different codec and try again."},
      {236, "Error : Exception at location %s. Please free some resources and try again."},
      {246,
       "Error: No media found in the CD-Writer device. Please insert a blank writeable disc in the "
       "CD Writer and try again."},
      {261,
       "Error: Could not make a required call into the ecdiface.dll. Error code : C001. Please "
       "contact Veltrane Support for more information."},
      {282,
       "Error: Could not make a required call into the ecdiface.dll. Error code : C022. Please "
       "contact Veltrane Support for more information."},
      {300,
       "Error: No media found in the CD-Writer device. Please insert a blank writeable disc in the "
       "CD Writer and try again."},
      {311,
       "Error: No CD-Writer device detected.  A CD-Writer device is required for this feature to "
       "work. Either you don't have a CD-Writer device, or it is not installed correctly. "},
      {340,
       "Error Writing to Disk. Please make sure that there is enough room on disk for processing "
       "audio files."},
      {364,
       "An unknown error has occured in VTMP3Wav. \nPlease contact Veltrane technical support. "
       "Error code 364"},
      {387,
       "Error : Incompatible effect library versions. Please contact Veltrane technical support "
       "at %s"},
      {396,
       "Error: Unable to get effect library capabilities, please try again. If the problem "
       "persists,  please contact Veltrane Support."},
      {434,
       "%s is busy performing some task. Please make sure that %s is idle, and try to open this "
       "file again.\n"},
      {441,
       "Error: Invalid Temporary file location. %s will store temp files at '%s'. To change "
       "Temporary file location go to File->Preferences."},
      {449,
       "An unknown error has occured in VTFmtHlp.dll. \nPlease contact Veltrane technical "
       "support. Error code 449"},
      {479,
       "Currently a lower version of CDDB control is registered on your system.\nTo use CDDB "
       "functionality, please reinstall Veltrane Auralith."},
      {490, "Import WMA File Aborted by the User!"},
  };
  for (const auto& c : cases) {
    const char* text = arl::MessageText(c.number);
    // Stops the test at the first missing number, since comparing a null text would be
    // meaningless.
    ASSERT_NE(text, nullptr) << c.number;
    EXPECT_STREQ(text, c.text) << c.number;
  }
}

// Numbers that have no text (they show nothing).
const std::set<int> kNoText = {411, 412, 413, 414, 415, 417, 440};

TEST(MessageTable, FormatHelperTextsEndWithTheirNumber) {
  // All 27 numbers from 450 to 476 must end in "Error code " and their own number, e.g. 450 ends
  // in "Error code 450".
  for (int n = 450; n <= 476; ++n) {
    const char* text = arl::MessageText(n);
    ASSERT_NE(text, nullptr) << n;
    const std::string ending = "Error code " + std::to_string(n);
    const std::string t(text);
    // Guards the substr below against a text shorter than its ending.
    ASSERT_GE(t.size(), ending.size());
    EXPECT_EQ(t.substr(t.size() - ending.size()), ending) << n;
  }
}

TEST(MessageTable, NumbersWithoutTextShowNothing) {
  for (int n : kNoText) EXPECT_EQ(arl::MessageText(n), nullptr) << n;
  // Besides kNoText, 0 and 147 are also expected to have no text.
  EXPECT_EQ(arl::MessageText(0), nullptr);
  EXPECT_EQ(arl::MessageText(147), nullptr);
}

TEST(MessageTable, EveryNumberACodeTableGivesHasAText) {
  using Lookup = int (*)(int);
  const Lookup lookups[] = {
      arl::EngineCodeToMessage,        arl::MixerCodeToMessage,
      arl::DisplayCodeToMessage,       arl::PluginCodeToMessage,
      arl::FormatHelperCodeToMessage,  arl::AnalogRecordStartCodeToMessage,
      arl::CdEngineBurnCodeToMessage,  arl::CdEngineBurnResultToMessage,
      arl::XpBurnerCodeToMessage,      arl::Mp3EncoderCodeToMessage,
      arl::Mp3DecoderCodeToMessage,    arl::WmaExportCodeToMessage,
  };
  std::set<int> referenced;
  for (Lookup lookup : lookups)
    for (int code = -1000; code <= 5000; ++code) referenced.insert(lookup(code));
  // The loop covers enumerator values 0 through SaveTrackToFile, so it reaches every ripping call
  // only while the enumerators run contiguously from 0 and that one stays last; the same holds for
  // StopBurning below.
  for (int call = 0; call <= static_cast<int>(arl::RippingEngineCall::SaveTrackToFile); ++call) {
    const auto ripping = static_cast<arl::RippingEngineCall>(call);
    referenced.insert(arl::RippingEngineCallFailureMessage(ripping));
  }
  for (int call = 0; call <= static_cast<int>(arl::CdEngineCall::StopBurning); ++call)
    referenced.insert(arl::CdEngineCallFailureMessage(static_cast<arl::CdEngineCall>(call)));
  // 0 is dropped because it means "show nothing" and never has a text.
  referenced.erase(0);

  std::set<int> withoutText;
  for (int n : referenced)
    if (arl::MessageText(n) == nullptr) withoutText.insert(n);

  // Equality checks both ways: a reachable number without text outside kNoText fails, and so does
  // a kNoText number that has gained a text or that no lookup gives any more.
  EXPECT_EQ(withoutText, kNoText);
}

}  // namespace
