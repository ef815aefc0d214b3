/* The CD engine's reading calls: drive and track listing with 0-based table-of-contents positions
   (no start frame), blocking extraction to a WAV file, auditions and tray locking; the same drives
   as the ripping engine (optical drives, then the images of the disc-image folder). Plain C calls;
   no call throws. */
#ifndef ARL_CDENGINE_H
#define ARL_CDENGINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int InitializeECDEngine(void* window);
/* Releases the engine (stops auditions, unlocks trays). 0. */
int CleanupECDEngine(void);

int GetNumCDDrives(void);
/* letter: 1 byte; description: 255 bytes. 0, or 1 for an unknown drive. */
int GetDriveDetails(int drive, char* letter, char* description);
int GetNumTracks(int drive);
/* position: 0-based. 0, or 1 when the track does not exist. */
int GetTrackDetails(int drive, int position, uint8_t* audio, int32_t* length);
/* Returns when the file is complete: 0, or 5 cancelled, 6 unreadable, 2 no disc, 3 file, 4 write,
   7 not an audio track. Nothing is left at `path` unless 0 is returned. */
int SaveTrackToFile(int drive, int position, const char* path);

int PlayAudioTrack(int drive, int position);
int StopAudioPlayback(int drive);
int PauseAudioPlayback(int drive);
int ResumeAudioPlayback(int drive);

int LockTheTray(int drive);
int UnLockTheTray(int drive);

#ifdef __cplusplus
}
#endif

#endif
