/*
 * PCMtoWMA: encodes PCM WAV files into Windows Media Audio (WMA version 2 in an ASF file).
 *
 * A plain C interface, loaded at run time by file name (libPCMtoWMA.so / PCMtoWMA.dll). Every
 * function returns an int result code, 0 on success. Paths are UTF-8 on Linux. The format block
 * is the 18-byte little-endian WAVEFORMATEX of the source's "fmt " chunk.
 */
#ifndef PCMTOWMA_H
#define PCMTOWMA_H

#include <stdint.h>

#if defined(_WIN32)
#define PCMTOWMA_CALL __stdcall
#if defined(PCMTOWMA_BUILDING)
#define PCMTOWMA_API __declspec(dllexport)
#else
#define PCMTOWMA_API __declspec(dllimport)
#endif
#else
#define PCMTOWMA_CALL
#define PCMTOWMA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The only codec name the library answers to. */
#define PCMTOWMA_CODEC_NAME "Windows Media Audio 9"
/* Size of the description buffer GetDestFormatDetail fills. */
#define PCMTOWMA_DETAIL_SIZE 1024

/* Result codes (also the conversion's result word). */
enum {
  PCMTOWMA_OK = 0,
  PCMTOWMA_ERR_ARGUMENT = 1,     /* a null pointer or an empty path */
  PCMTOWMA_ERR_COMPONENTS = 2,   /* the encoding components are missing */
  PCMTOWMA_ERR_CODEC = 3,        /* unknown codec name, or the encoder is not available */
  PCMTOWMA_ERR_NO_FORMAT = 4,    /* the source is not 8/16-bit PCM mono/stereo, or bad index */
  PCMTOWMA_ERR_SOURCE = 5,       /* the source's samples could not be read */
  PCMTOWMA_ERR_OPEN = 6,         /* a file could not be opened or created */
  PCMTOWMA_ERR_WRITE = 7         /* encoding or writing the WMA file failed */
};

/* Conversion status word values. */
enum {
  PCMTOWMA_STATUS_IDLE = 0,
  PCMTOWMA_STATUS_RUNNING = 1,
  PCMTOWMA_STATUS_CANCELLED = 2,
  PCMTOWMA_STATUS_FINISHED = 3,
  PCMTOWMA_STATUS_FAILED = 4
};

/* Number of output formats offered for a source of the given format. 0, 3 or 4. */
PCMTOWMA_API int PCMTOWMA_CALL GetNumDestFormatsSupported(const char* codecName, const void* sourceFormat,
                                                          int32_t* count);

/* Describes output format `index` (such as "128 kbps, 44 kHz, stereo") into `text`, a buffer of
 * PCMTOWMA_DETAIL_SIZE characters. 0, 1, 3 or 4. */
PCMTOWMA_API int PCMTOWMA_CALL GetDestFormatDetail(const char* codecName, const void* sourceFormat,
                                                   int32_t index, char* text);

/* Encodes the WAV file `source` into `destination` with output format `formatIndex`; blocks until
 * done. The job words are owned by the caller and shared with its other threads: *progress
 * (percent) and *status (1 running, then 2 cancelled, 3 finished or 4 failed) are written by the
 * library with atomic stores; *cancel (non-zero asks the encoding to stop) is read once per block.
 * *result receives the result code, which is also returned (0 after a cancellation, which the
 * status word tells). The WMA file is written under a
 * temporary name in the destination's folder and renamed into place only when complete; a
 * cancelled or failed encoding leaves no file behind and an existing destination untouched. The
 * source's song information (its "id3 " chunk, or an ID3 tag) is carried into the WMA file. */
PCMTOWMA_API int PCMTOWMA_CALL ConvertFileToWMA(const char* source, const char* destination, int32_t formatIndex,
                                                const char* codecName, int32_t* progress, int32_t* status,
                                                int32_t* cancel, int32_t* result);

#ifdef __cplusplus
}
#endif

#endif /* PCMTOWMA_H */
