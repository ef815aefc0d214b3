/*
 * Turns one CD engine status into the changes the progress dialog should make. ViewOfStatus picks
 * a case by the status's state and fills only the BurnView fields that case changes, leaving the
 * rest unset or false so the dialog keeps what it already shows. BurnPercent gives the bar value
 * for the recording, writing and image states.
 */
#include "BurnProgressLogic.h"

#include <string>

namespace arl {

// Widening to 64 bits keeps done × 100 from overflowing, since 30,000,000 × 100 is past the 32-bit
// range. For example, 150 of 400 gives 15000 / 400 = 37, and 400 of 400 or more gives 100.
int BurnPercent(int32_t done, int32_t total) {
  if (done >= total) return 100;
  return static_cast<int>(static_cast<int64_t>(done) * 100 / total);
}

BurnView ViewOfStatus(const TBURNSTATUS& s) {
  // Track numbers are shown 1-based: currentTrack 0 with trackCount 3 reads "Track # 1 of 3". Once
  // currentTrack + 1 passes trackCount, inList is false and the track-naming states leave the
  // label alone.
  const std::string n = std::to_string(static_cast<int64_t>(s.currentTrack) + 1);
  const std::string m = std::to_string(s.trackCount);
  const bool inList = s.currentTrack + 1 <= s.trackCount;
  const int percent = BurnPercent(s.progressDone, s.progressTotal);
  BurnView v;
  switch (s.state) {
    case 1:
      v.abortEnabled = true;
      v.end = BurnEnd::Closed;
      break;
    case 2:
    case 12:
      v.showBar = s.state == 2;
      v.label = "Initializing the CD Recorder...";
      v.bar = 0;
      if (s.state == 2) {
        v.abortEnabled = true;
        v.focusAbort = true;
      }
      break;
    case 3:
      v.abortEnabled = true;
      v.label = "Recording Track # " + n + " of " + m;
      v.bar = percent;
      break;
    case 5:
      v.showBar = true;
      v.abortEnabled = true;
      v.end = BurnEnd::Finished;
      break;
    case 6:
      v.abortEnabled = true;
      v.end = BurnEnd::Aborted;
      break;
    case 7:
      v.abortEnabled = true;
      if (inList) {
        v.label = "Preparing Track # " + n + " of " + m + " for Burning...";
        v.bar = s.preparationPercent;
      }
      break;
    case 8:
      v.abortEnabled = true;
      v.bar = 0;
      if (inList) v.label = "Setting Information for Track # " + n + " of " + m;
      break;
    case 9:
      v.setWritingFlag = true;
      v.label = "Writing Tracks to CD.... Please Wait..";
      v.bar = percent;
      break;
    case 10:
      v.abortEnabled = true;
      v.focusAbort = true;
      v.label = "Prepare Image of Track # " + n + " of " + m;
      v.bar = percent;
      break;
    case 11:
      v.abortEnabled = true;
      if (inList) {
        v.label = "Changing Format of Track # " + n + " of " + m;
        v.bar = s.progressDone;
      }
      break;
    case 13:
      v.abortEnabled = true;
      if (inList) {
        v.label = "Prevent Truncation for Track # " + n + " of " + m;
        v.bar = s.guardPercent;
      }
      break;
    default:
      break;  // 4 belongs to the XP burner; other states change nothing
  }
  return v;
}

}  // namespace arl
