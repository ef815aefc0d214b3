/*
 * Defines the fixed texts of the analog-ripping dialogs and builds the help and
 * clipping-explanation paragraphs on each call. Two macros share sentences between texts.
 * ARL_ADVICE splices a disc phrase into the calibration advice. ARL_TOO_HIGH is the opening
 * sentence of both the clipping-detected and the audition texts. Each macro is undefined right
 * after its last use, so its name is not seen by later code in this translation unit.
 */
#include "AnalogTexts.h"

namespace arl::analog {

// Adjacent string literals are joined at compile time, so DISC must itself be a string literal;
// each use yields one constant string, not a runtime join.
#define ARL_ADVICE(DISC)                                                                                        \
  "Unless you find you can do analog ripping at full volume, we recommend doing a volume calibration on the " \
  "loudest track of " DISC                                                                                     \
  ".  With some CDs, especially custom mix CDs that have not been normalized, you may need to calibrate each "  \
  "track to avoid clipping."

// The not-found box speaks of "this CD", the disc in the drive, while the need-to-calibrate text
// below uses "each CD".
const char* const kCalibrationNotFoundText = ARL_ADVICE("this CD");
// Its own two sentences come first and the shared advice follows in the same literal, keeping the
// two spaces after each period.
const char* const kNeedToCalibrateText =
    "You need to run a volume calibration on this CD before using this feature.  Volume calibration allows you to "
    "avoid clipping, which distorts the music.  " ARL_ADVICE("each CD");
#undef ARL_ADVICE

#define ARL_TOO_HIGH \
  "The level of this track was too high for the current record volume/gain control setting. This might have introduced distortion in the recorded data."
// The clipping-detected dialog shows this text and the next one as two separate wrapped
// paragraphs.
const char* const kClippingDetectedText1 = ARL_TOO_HIGH;
const char* const kClippingDetectedText2 =
    "Please listen to the ripped tracks to verify this after pressing Discard. If the sound is distorted, please set "
    "the record level slider to a lower position, and try ripping this track again.";
// The audition dialog reuses the shared sentence and adds a request to listen to the one ripped
// track.
const char* const kAuditionText1 = ARL_TOO_HIGH " Please listen  to the ripped track to verify this.";
#undef ARL_TOO_HIGH
const char* const kAuditionText2 =
    "If the sound is distorted, please set the record level slider to a lower position, and try ripping the track "
    "again.";
// Lead-in text for a list of record sources the user picks from.
const char* const kSelectRecSourceText =
    "Could not determine which record source is connected to your CD ROM drive. Please choose the correct source "
    "from the following list of sources";
// TanalogRippingHelpFrm shows this in italics above the help sections.
const char* const kHelpNotice =
    "Analog ripping is meant for making legal archival copies of music you own. Please respect the rights of the "
    "artists and do not use it to copy music you do not own.";

// Returns a new vector on each call, in display order; TwhatIsClippingDialog adds one wrapped
// label per element. The quoted light name matches the ClippingLight label text, including its
// trailing space.
std::vector<std::string> ClippingExplanation() {
  return {
      "A recording can only store sound up to a fixed loudness, called full scale. When the sound arriving at the "
      "recording source is louder than that, the tops of the waves are cut off flat: the sound is clipped. Clipped "
      "music sounds harsh, crackling or distorted, and the lost part of the wave cannot be brought back later by "
      "turning the volume down.",
      "During an analog rip the record level meters are watched twice a second; when either channel comes above "
      "95 percent the \"Clipping Detected \" light comes on and you are asked to review the track when it ends. To "
      "avoid clipping, lower the record level slider, or let a volume calibration find the highest level that "
      "does not clip while the loudest track of the disc plays."};
}

// Each pair is heading, then body. The help dialog HTML-escapes both, so quotes here need no
// escaping of their own. The roman numerals are literal text, so a new or moved section means
// renumbering the headings by hand.
std::vector<std::pair<std::string, std::string>> HelpSections() {
  return {
      {"I. Introduction",
       "Analog ripping copies a CD track by playing it and recording the sound that comes back from the CD line. "
       "Use it for drives or discs that digital ripping cannot read. The copy is only as good as the sound path: "
       "keep the record level below the point where the sound clips."},
      {"II. Setup",
       "Select \"Analog\" under Ripping Method in the Rip window. The first time in a session the program looks for "
       "the record source that carries the CD's sound: a source named like \"CD\" (an input a drive is wired to), "
       "otherwise the monitor of the output the CD plays on. If none is found you are asked to choose one. You can "
       "change the source at any time in the \"Recording Source\" box; the source and level you had before are "
       "put back when the Rip window closes."},
      {"III. Starting an Analog Rip",
       "Check the tracks to rip and press Rip to Edit. The analog ripping window opens for the first track. Press "
       "\"Start Ripping\" to play and record it; the following tracks of the same run start by themselves. "
       "\"Stop\" pauses both the CD and the recording, \"Continue\" goes on, and \"Audition\" plays what has been "
       "recorded so far while paused."},
      {"IV. Calibration",
       "Press \"Calibrate\" while the loudest track of the disc is selected. The track plays from a record level of "
       "99 percent and every half second in which the sound clips lowers the level by another 5 percent. When the "
       "track has played, or when you stop it, press \"Accept Calibration\": the level is remembered for this disc "
       "and used again (\"Use Volume from Calibration\") whenever the disc is ripped. \"Restart Calibration\" plays "
       "the track again from the level reached."},
      {"V. The Rip",
       "While a track is recorded the meters show the level of both channels, the bar shows the progress and the "
       "clipping light shows whether the sound clipped. Each recording runs one to two seconds past the end of the "
       "track. When the sound clipped you can keep the track, discard it and rip it again at a lower level, or "
       "listen to it first. \"Exit\" ends the rip; a track that was still being recorded is deleted."}};
}

}  // namespace arl::analog
