/*
 * Implements CdPlayback by sending each call to one of two engine call sets, chosen at
 * construction. The ripping engine takes 1-based track numbers, hence position + 1, and locks with
 * LockUnlock instead of the tray calls.
 */
#include "DriveCdPlayback.h"

#include "Audition.h"
#include "CdEngine.h"
#include "Ripping.h"

namespace arl::analog {

int DriveCdPlayback::Play(int drive, int position) {
  if (ripping_) {
    LockUnlock(drive, 1);
    return ASPIPlayAudioTrack(drive, position + 1);
  }
  LockTheTray(drive);
  return PlayAudioTrack(drive, position);
}

void DriveCdPlayback::Stop(int drive) {
  if (ripping_) {
    LockUnlock(drive, 0);
    ASPIStopAudioPlayback(drive);
  } else {
    UnLockTheTray(drive);
    StopAudioPlayback(drive);
  }
}

void DriveCdPlayback::Pause(int drive) {
  if (ripping_) ASPIPauseResumeAudioTrack(drive, 0); else PauseAudioPlayback(drive);
}

void DriveCdPlayback::Resume(int drive) {
  if (ripping_) ASPIPauseResumeAudioTrack(drive, 1); else ResumeAudioPlayback(drive);
}

bool DriveCdPlayback::Sounding() { return cd::AuditionPlaying(); }

}  // namespace arl::analog
