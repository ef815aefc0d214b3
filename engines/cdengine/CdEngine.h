/* The CD engine's reading calls: drive and track listing with 0-based table-of-contents positions
   (no start frame), blocking extraction to a WAV file, auditions and tray locking; the same drives
   as the ripping engine (optical drives, then the images of the disc-image folder). Its writing
   calls write audio CDs disc-at-once on a real writer, or a new CUE/BIN "disc" into the disc-image
   folder. Plain C calls; no call throws. */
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

/* ---- Writing -------------------------------------------------------------------------------
   A burn file list is `count` zero-terminated paths of WAV files (PCM, 8/16-bit, mono/stereo, any
   rate) in disc order; tracks that are not 44.1 kHz/16-bit/stereo are converted first. Speed
   codes: 0 maximum, 1 single, 2 double speed. Status codes of the check and the start: 0 ok,
   -1 engine, -3 no writer, -4 no disc, -5 writer not ready, -6 writer cannot write audio CDs,
   -9 disc unreadable, -10 list too long for the disc, -11 speed, -12 track count (1 to 99),
   -14 a file that is not a usable WAV file, -17 disc not blank, -18 a burn is already running. */

typedef struct TBURNSTATUS {
  int32_t state;          /* 1 idle, 2 starting, 3 recording track, 5 finished, 6 aborted,
                             7 checking track, 8 track information, 9 finishing the disc,
                             11 converting track, 12 opening the writer, 13 truncation guard */
  int32_t currentTrack;   /* 0-based */
  int32_t trackCount;
  int32_t progressDone;
  int32_t progressTotal;
  int32_t result;         /* with state 5: 0 written, -1 engine, -2 track not written,
                             -3 table of contents not written, other codes as above */
  int32_t preparationPercent;
  int32_t guardPercent;
} TBURNSTATUS;

/* `flag`: 1 (the pre-check). With null or empty paths only the writer and the track count are
   checked. */
int ISCDBurningPossible(int count, const char* const* files, int32_t speed, int32_t flag);
/* Starts writing on the engine's own thread; the paths are copied. `guard` 1 adds five seconds
   of silence after every track. `flag`: 0. */
int StartCDBurning(int count, const char* const* files, int32_t speed, uint8_t guard, int32_t flag);
int GetCDBurningStatus(TBURNSTATUS* status);
/* Asks the running burn to stop; the status reports state 6 once nothing is left of it. */
int StopCDBurning(void);
/* Text of the engine's last failure; `text` holds 256 bytes. */
int GetExceptionString(char* text);
/* Number of places a burn can go: the real writers found, plus one when the disc-image folder
   is usable. 0 means the CD engine cannot write. */
int GetNumCDWriters(void);

#ifdef __cplusplus
}
#endif

#endif
