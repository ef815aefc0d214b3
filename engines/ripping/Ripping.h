/* The ripping engine: drive and track listing, secure extraction on the engine's own thread with
   polled progress and status, auditions and tray locking. Drive indexes are 0-based positions in
   the engine's drive list (optical drives, then the images of the disc-image folder); tracks are
   1-based track numbers (table-of-contents position + 1, data tracks counted). Frames are 1/75 s.
   Plain C calls; no call throws. */
#ifndef ARL_RIPPING_H
#define ARL_RIPPING_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* `window` receives message $0219 (wParam: 0x8000 arrived, 0x8004 removed, 0x0018 changed). */
int InitializeRippingEngine(void* window);
/* Stops the extraction, the audition and the device watch. */
void CleanupRippingEngine(void);

int ASPIGetNumCDDrives(void);
/* letter: 1 byte; description: 255 bytes, zero-terminated. 0, or 1 when the drive is unknown. */
int ASPIGetDriveDetails(int drive, char* letter, char* description);
int ASPIGetNumTracks(int drive);
/* 0, or 1 when the track does not exist. `audio` nonzero for an audio track. */
int ASPIGetTrackDetails(int drive, int track, uint8_t* audio, int32_t* length, int32_t* start);

/* Starts extracting into `path`: 0 when started, 1 while another extraction runs, 7 for a track
   that is not an audio track of the disc, 2 without a readable disc. */
int ASPISaveTrackToFile(int drive, int track, const char* path);
uint16_t ASPIGetRippingProgress(void);
/* 0 or 10 running, 11 finished, 5 cancelled, 6 unreadable, other: error (3 file, 4 write). */
uint16_t ASPIGetCDRippingStatus(void);
void ASPIStopRipping(void);

/* Auditions: the track is read digitally and played on the audio engine's playback device. */
int ASPIPlayAudioTrack(int drive, int track);
int ASPIStopAudioPlayback(int drive);
/* 0 pause, 1 resume. */
int ASPIPauseResumeAudioTrack(int drive, int resume);

/* 1 lock, 0 unlock the tray (images: remembered only). */
int LockUnlock(int drive, int lock);
/* 1 while the tray of `drive` is locked by this engine. */
int ASPIIsTrayLocked(int drive);

/* CD-Text of track `track` (0: the disc): field 0 title, 1 performer; 0 when present. */
int ASPIGetCDText(int drive, int track, int field, char* text, int size);

#ifdef __cplusplus
}
#endif

#endif
