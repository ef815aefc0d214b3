/*
 * The encoder of vtwav2ra, a library of its own beside it: the dialog loads it only when an
 * export starts, so that the program that links vtwav2ra does not load the codec libraries at
 * start-up. Plain C; the job words are written and read with atomic accesses.
 */
#ifndef VTWAV2RA_ENCODER_H
#define VTWAV2RA_ENCODER_H

#include <stdint.h>

#if defined(_WIN32)
#define VTWAV2RA_ENCODER_API __declspec(dllexport)
#else
#define VTWAV2RA_ENCODER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Encodes `wavPath` into the RealAudio file `raPath`: 0, 129 after a cancel, or a code of the
 * encode loop (2 to 7). `progress` receives 0..100; a non-zero `cancel` stops the encoding. */
VTWAV2RA_ENCODER_API int vtwav2ra_encode(const char* wavPath, const char* raPath, int32_t* progress,
                                         int32_t* cancel);

#ifdef __cplusplus
}
#endif

#endif /* VTWAV2RA_ENCODER_H */
