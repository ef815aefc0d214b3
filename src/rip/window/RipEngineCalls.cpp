/*
 * Puts two CD drive engines behind one interface. Initialize starts both and chooses one, and
 * every drive call then dispatches on that choice. The ripping engine's calls (the ASPI-prefixed
 * ones) number tracks from 1, so those calls receive position + 1, while the other engine takes
 * the 0-based position as it is. CD-Text is read only through the ASPI calls. Cleanup stops
 * whichever engines started.
 */
#include "RipEngineCalls.h"

#include <vector>

#include "CdEngine.h"
#include "Ripping.h"

namespace arl::rip {

void RipEngineCalls::Initialize(void* window) {
  rippingReady_ = InitializeRippingEngine(window) == 0;
  cdReady_ = InitializeECDEngine(window) == 0;
  // The ripping engine is used whenever it started, and also when neither engine did. In that last
  // case `ready_` stays false. If only the other engine started, it is used and `ready_` is true.
  useRipping_ = rippingReady_ || !cdReady_;
  ready_ = useRipping_ ? rippingReady_ : cdReady_;
}

void RipEngineCalls::Cleanup() {
  if (rippingReady_) CleanupRippingEngine();
  if (cdReady_) CleanupECDEngine();
  rippingReady_ = cdReady_ = ready_ = false;
}

int RipEngineCalls::DriveCount() { return useRipping_ ? ASPIGetNumCDDrives() : GetNumCDDrives(); }

int RipEngineCalls::DriveDetails(int drive, char& letter, std::string& description) {
  // The engine writes into a zeroed 255-byte buffer. Forcing the last byte to NUL caps the
  // description at 254 characters even if the buffer is filled completely.
  char text[255] = {};
  letter = 0;
  const int rc = useRipping_ ? ASPIGetDriveDetails(drive, &letter, text) : GetDriveDetails(drive, &letter, text);
  text[254] = '\0';
  description = text;
  return rc;
}

bool RipEngineCalls::IsImageDrive(int drive) {
  char letter = 0;
  std::string description;
  DriveDetails(drive, letter, description);
  // An image is recognised by a description that begins with "Disc image: ".
  return description.rfind("Disc image: ", 0) == 0;
}

int RipEngineCalls::TrackCount(int drive) { return useRipping_ ? ASPIGetNumTracks(drive) : GetNumTracks(drive); }

int RipEngineCalls::TrackDetails(int drive, int position, bool& audio, int32_t& length, int32_t& start) {
  uint8_t a = 0;
  length = 0;
  // The start stays -1 unless the ripping engine reports one, because the other engine's call has
  // no start argument.
  start = -1;
  const int rc = useRipping_ ? ASPIGetTrackDetails(drive, position + 1, &a, &length, &start)
                             : GetTrackDetails(drive, position, &a, &length);
  audio = a != 0;
  return rc;
}

int RipEngineCalls::Play(int drive, int position) {
  return useRipping_ ? ASPIPlayAudioTrack(drive, position + 1) : PlayAudioTrack(drive, position);
}

void RipEngineCalls::StopPlay(int drive) {
  if (useRipping_) ASPIStopAudioPlayback(drive); else StopAudioPlayback(drive);
}

void RipEngineCalls::Lock(int drive, bool lock) {
  // The ripping engine locks and unlocks with one call and a flag. The other engine has a separate
  // call for each.
  if (useRipping_) LockUnlock(drive, lock ? 1 : 0);
  else if (lock) LockTheTray(drive);
  else UnLockTheTray(drive);
}

bool RipEngineCalls::CdText(int drive, int positions, std::vector<std::pair<std::string, std::string>>& entries) {
  entries.clear();
  bool any = false;
  char title[256], performer[256];
  // Entry 0 is the disc itself and entries 1 to `positions` are the tracks, so the result holds
  // positions + 1 pairs.
  for (int t = 0; t <= positions; ++t) {
    const bool hasTitle = ASPIGetCDText(drive, t, 0, title, sizeof title) == 0;
    const bool hasPerformer = ASPIGetCDText(drive, t, 1, performer, sizeof performer) == 0;
    // If the disc entry has neither text, track 1's title is checked before asking every track.
    // When that also fails, the method returns false at once.
    if (t == 0 && !hasTitle && !hasPerformer) {
      // a disc without CD-Text answers nothing for its own entry; do not ask every track
      if (ASPIGetCDText(drive, 1, 0, title, sizeof title) != 0) return false;
    }
    // Missing texts are stored as empty strings, so entry indexes still line up with track
    // numbers.
    entries.emplace_back(hasTitle ? title : "", hasPerformer ? performer : "");
    any = any || hasTitle || hasPerformer;
  }
  return any;
}

}  // namespace arl::rip
