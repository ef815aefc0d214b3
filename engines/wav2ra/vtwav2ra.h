/*
 * vtwav2ra: exports a WAV file as RealAudio. RAExport shows the library's own dialog over the
 * owner window (a QWidget* of the calling Qt application, or null), where the user confirms the
 * RealAudio file name and starts or cancels the export.
 */
#ifndef VTWAV2RA_H
#define VTWAV2RA_H

#if defined(_WIN32)
#define VTWAV2RA_CALL __stdcall
#if defined(VTWAV2RA_BUILDING)
#define VTWAV2RA_API __declspec(dllexport)
#else
#define VTWAV2RA_API __declspec(dllimport)
#endif
#else
#define VTWAV2RA_CALL
#define VTWAV2RA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the caller's RealAudio path buffer, terminator included. */
#define VTWAV2RA_PATH_SIZE 260

enum {
  VTWAV2RA_OK = 0,
  VTWAV2RA_ERR_ARGUMENT = 1,   /* a null or empty path */
  VTWAV2RA_ERR_NO_UI = 2,      /* no Qt widget application is running */
  VTWAV2RA_CANCELLED = 129     /* the user closed the dialog without exporting */
};

/* Shows the export dialog for `wavPath`, proposing `raPath` (a zero-terminated path in a buffer
 * of VTWAV2RA_PATH_SIZE characters); blocks until the dialog closes. On success the buffer holds
 * the path written. The file appears only when complete. */
VTWAV2RA_API int VTWAV2RA_CALL RAExport(void* ownerWindow, const char* wavPath, char* raPath);

#ifdef __cplusplus
}
#endif

#endif /* VTWAV2RA_H */
