/*
 * WmaStream: plays Windows Media Audio files, reports their properties and decodes them to WAV.
 *
 * A plain C interface, loaded at run time by file name (libWmaStream.so / WmaStream.dll).
 * Every function returns an int result code, 0 on success. Texts are UTF-8 on Linux.
 */
#ifndef WMASTREAM_H
#define WMASTREAM_H

#include <stdint.h>

#if defined(_WIN32)
#define WMASTREAM_CALL __stdcall
#if defined(WMASTREAM_BUILDING)
#define WMASTREAM_API __declspec(dllexport)
#else
#define WMASTREAM_API __declspec(dllimport)
#endif
#else
#define WMASTREAM_CALL
#define WMASTREAM_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
enum {
  WMA_OK = 0,
  WMA_ERR_PLAY_START = 2,    /* StartPlayBack: playback could not start */
  WMA_ERR_STOP_RESET = 3,    /* StopPlayBack: the output was already closed (playback had ended) */
  WMA_ERR_PAUSE = 4,         /* PausePlayBack failed */
  WMA_ERR_RESUME = 5,        /* ResumePlayBack failed */
  WMA_ERR_POSITION = 6,      /* GetPlayBackPosition: position could not be computed */
  WMA_ERR_FILE_INFO = 7,     /* GetFileInfo: file could not be opened or a header value read */
  WMA_ERR_CONVERT_OPEN = 8   /* ConvertWmaFileIntoWave: failed before decoding started */
};

/* Conversion status word values. */
enum {
  WMA_STATUS_FINISHED = 0,
  WMA_STATUS_RUNNING = 1,
  WMA_STATUS_FAILED = 2,
  WMA_STATUS_CANCELLED = 3
};

/* Device number that selects the sound server's default playback device. Any other number beyond
 * the last device makes StartPlayBack fail with 2. */
#define WMA_DEFAULT_DEVICE 0xFFFFFFFFu

#define WMA_INFO_TEXT_SIZE 1024
#define WMA_INFO_PATH_SIZE 260

/* WMA file information record: 2328 bytes, little-endian, allocated by the caller, who fills in
 * `path`. Text fields are zero-terminated; the bytes after the terminator hold the character '0'. */
typedef struct WmaFileInfo {
  uint32_t bitrate;                              /* offset 0: bits per second, 0 when unknown */
  uint32_t reserved0;                            /* offset 4: not written */
  uint64_t duration;                             /* offset 8: milliseconds, 0 when unknown */
  char codecName[WMA_INFO_TEXT_SIZE];            /* offset 16 */
  char path[WMA_INFO_PATH_SIZE];                 /* offset 1040: input */
  char codecDescription[WMA_INFO_TEXT_SIZE];     /* offset 1300 */
  uint32_t reserved1;                            /* offset 2324: not used */
} WmaFileInfo;

/* Opaque playback handle, created by StartPlayBack and freed by StopPlayBack. */
typedef struct WmaPlayback WmaPlayback;

/* Starts playing `path` from startMs to endMs (0 and 0: the whole file; an end at or before the
 * start plays to the end of the file) on playback device number `device`. Blocks until the sound
 * server reports the sound running (the position advances from then on). 0: *handle is set;
 * 2: failed (also for a device number that does not exist), *handle unchanged. */
WMASTREAM_API int WMASTREAM_CALL StartPlayBack(WmaPlayback** handle, uint32_t device, const char* path,
                                               uint64_t startMs, uint64_t endMs);

/* Stops playback and frees the handle (invalid afterwards, whatever the result). 0, or 3 when the
 * playback had already ended by itself. */
WMASTREAM_API int WMASTREAM_CALL StopPlayBack(WmaPlayback* handle);

/* 0, or 4 when pausing fails (also after the playback has ended). */
WMASTREAM_API int WMASTREAM_CALL PausePlayBack(WmaPlayback* handle);

/* 0, or 5 when resuming fails (also after the playback has ended). */
WMASTREAM_API int WMASTREAM_CALL ResumePlayBack(WmaPlayback* handle);

/* Once the file has no more data to queue: *ended = 1 and *positionMs is left alone. Otherwise
 * *positionMs = start + what has been heard so far, in ms, and *ended is left alone. 0, or 6. */
WMASTREAM_API int WMASTREAM_CALL GetPlayBackPosition(WmaPlayback* handle, uint32_t* positionMs,
                                                     uint32_t* ended);

/* Fills bitrate, duration, codec name and description of the file named in info->path.
 * 0, or 7 when the file cannot be opened or a header value cannot be read. */
WMASTREAM_API int WMASTREAM_CALL GetFileInfo(WmaFileInfo* info);

/* Decodes wmaPath into a 16-bit PCM WAV file at wavPath. The three job words are owned by the
 * caller and shared with the caller's other threads: *cancel (non-zero asks the conversion to
 * stop, read once per decoded block), *percent and *status (1 running, then 0 finished, 2 failed
 * or 3 cancelled) are written by the library with atomic stores. Returns 8 when the conversion
 * failed before decoding started, otherwise 0; the status word tells the outcome. A cancelled or
 * failed conversion leaves a well-formed WAV file with the samples decoded so far. */
WMASTREAM_API int WMASTREAM_CALL ConvertWmaFileIntoWave(const char* wmaPath, const char* wavPath,
                                                        int32_t* cancel, int32_t* percent,
                                                        int32_t* status);

#ifdef __cplusplus
}
#endif

#endif /* WMASTREAM_H */
