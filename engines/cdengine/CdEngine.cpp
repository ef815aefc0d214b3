// The CD engine's reading calls over the drive layer the ripping engine shares.
#include "CdEngine.h"

#include <cstring>

#include "Audition.h"
#include "BurnEngine.h"
#include "CdDrives.h"
#include "CdExtract.h"
#include "Ripping.h"

using namespace arl::cd;

extern "C" {

// The window argument is not used; the drive count is taken and dropped, so the drive list is
// first used here rather than in a later call.
int InitializeECDEngine(void*) {
  DriveList::Instance().Count();
  return 0;
}

// The running burn is stopped and its thread joined before auditions stop; then every drive whose
// tray the drive layer reports locked is unlocked, the count being asked again on each pass.
int CleanupECDEngine(void) {
  arl::burn::EndBurning();
  StopAudition();
  for (int d = 0; d < DriveList::Instance().Count(); ++d)
    if (ASPIIsTrayLocked(d)) LockUnlock(d, 0);
  return 0;
}

int GetNumCDDrives(void) { return DriveList::Instance().Rescan(); }

int GetDriveDetails(int drive, char* letter, char* description) {
  return ASPIGetDriveDetails(drive, letter, description);
}

int GetNumTracks(int drive) {
  DriveEntry entry;
  Toc toc;
  // An unknown drive and an unreadable table of contents both give 0 tracks.
  if (!DriveList::Instance().Get(drive, entry) || ReadToc(entry, toc) != 0) return 0;
  return static_cast<int>(toc.tracks.size());
}

int GetTrackDetails(int drive, int position, uint8_t* audio, int32_t* length) {
  DriveEntry entry;
  Toc toc;
  if (!DriveList::Instance().Get(drive, entry) || ReadToc(entry, toc) != 0) return 1;
  if (position < 0 || position >= static_cast<int>(toc.tracks.size())) return 1;
  const TrackEntry& t = toc.tracks[static_cast<std::size_t>(position)];
  if (audio) *audio = t.audio ? 1 : 0;
  if (length) *length = t.length;
  return 0;
}

int SaveTrackToFile(int drive, int position, const char* path) {
  DriveEntry entry;
  if (!path || !*path || !DriveList::Instance().Get(drive, entry)) return kRipNoDisc;
  ExtractControl control;
  const int rc = ExtractTrack(entry, position, path, control);
  // The extraction's finished code becomes 0; every other code passes through unchanged.
  return rc == kRipFinished ? 0 : rc;
}

// Positions are 0-based here, so position 0 reaches the drive layer as 1.
int PlayAudioTrack(int drive, int position) { return ASPIPlayAudioTrack(drive, position + 1); }
int StopAudioPlayback(int drive) { return ASPIStopAudioPlayback(drive); }
int PauseAudioPlayback(int drive) { return ASPIPauseResumeAudioTrack(drive, 0); }
int ResumeAudioPlayback(int drive) { return ASPIPauseResumeAudioTrack(drive, 1); }

int LockTheTray(int drive) { return LockUnlock(drive, 1); }
int UnLockTheTray(int drive) { return LockUnlock(drive, 0); }

}  // extern "C"
