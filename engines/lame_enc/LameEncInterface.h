/* The classic LAME encoder library interface: stream init, encode chunk, deinit, close, the
 * info-tag writer and the version record, with the packed BE_CONFIG record (331 bytes, LHV1
 * layout). Plain C; every function returns a BE_ERR code and never throws. The program loads
 * the library at run time by file name and resolves these names. */
#ifndef ARL_LAME_ENC_INTERFACE_H
#define ARL_LAME_ENC_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define BE_EXPORT __declspec(dllexport)
#define BE_CALL __cdecl
#else
#define BE_EXPORT __attribute__((visibility("default")))
#define BE_CALL
#endif

typedef uint32_t BE_ERR;
typedef uint32_t HBE_STREAM; /* opaque stream number; 0 is never a valid stream */
typedef HBE_STREAM* PHBE_STREAM;
typedef int32_t BE_BOOL;

/* Result codes. */
#define BE_ERR_SUCCESSFUL 0x00000000u
#define BE_ERR_INVALID_FORMAT 0x00000001u
#define BE_ERR_INVALID_FORMAT_PARAMETERS 0x00000002u
#define BE_ERR_NO_MORE_HANDLES 0x00000003u
#define BE_ERR_INVALID_HANDLE 0x00000004u
#define BE_ERR_BUFFER_TOO_SMALL 0x00000005u

/* Configuration kinds (dwConfig). */
#define BE_CONFIG_MP3 0u
#define BE_CONFIG_LAME 256u

/* Channel modes (nMode). */
#define BE_MP3_MODE_STEREO 0
#define BE_MP3_MODE_JSTEREO 1
#define BE_MP3_MODE_DUALCHANNEL 2
#define BE_MP3_MODE_MONO 3

/* MPEG versions (dwMpegVersion). */
#define MPEG1 1u
#define MPEG2 0u

#define CURRENT_STRUCT_VERSION 1u
#define CURRENT_STRUCT_SIZE 331u
#define BE_MAX_HOMEPAGE 128

/* Quality presets (nPreset). */
#define LQP_NOPRESET (-1)
#define LQP_NORMAL_QUALITY 0
#define LQP_LOW_QUALITY 1
#define LQP_HIGH_QUALITY 2
#define LQP_VOICE_QUALITY 3

/* VBR methods (nVbrMethod). */
#define VBR_METHOD_NONE (-1)
#define VBR_METHOD_DEFAULT 0
#define VBR_METHOD_OLD 1
#define VBR_METHOD_NEW 2
#define VBR_METHOD_MTRH 3
#define VBR_METHOD_ABR 4

#pragma pack(push, 1)

typedef struct {
  uint32_t dwConfig; /* BE_CONFIG_LAME or BE_CONFIG_MP3 */
  union {
    struct {
      uint32_t dwSampleRate;
      uint8_t byMode;
      uint16_t wBitrate;
      BE_BOOL bPrivate;
      BE_BOOL bCRC;
      BE_BOOL bCopyright;
      BE_BOOL bOriginal;
    } mp3;
    struct {
      /* structure information */
      uint32_t dwStructVersion;
      uint32_t dwStructSize;
      /* basic encoder settings */
      uint32_t dwSampleRate;   /* Hz of the PCM data */
      uint32_t dwReSampleRate; /* output rate, 0 = encoder decides */
      int32_t nMode;           /* BE_MP3_MODE_* */
      uint32_t dwBitrate;      /* kbit/s; minimum bitrate for VBR */
      uint32_t dwMaxBitrate;   /* kbit/s; maximum bitrate for VBR */
      int32_t nPreset;         /* LQP_* */
      uint32_t dwMpegVersion;  /* MPEG1 or MPEG2 */
      uint32_t dwPsyModel;
      uint32_t dwEmphasis;
      /* bit stream settings */
      BE_BOOL bPrivate;
      BE_BOOL bCRC;
      BE_BOOL bCopyright;
      BE_BOOL bOriginal;
      /* VBR */
      BE_BOOL bWriteVBRHeader; /* reserve the info frame; fill it with beWriteInfoTag */
      BE_BOOL bEnableVBR;
      int32_t nVBRQuality;
      /* ABR */
      uint32_t dwVbrAbr_bps;
      int32_t nVbrMethod;
      BE_BOOL bNoRes;
      /* miscellaneous */
      BE_BOOL bStrictIso;
      uint16_t nQuality; /* low byte quality 0..9, high byte its complement; else ignored */
      uint8_t btReserved[255 - 4 * sizeof(uint32_t) - sizeof(uint16_t)];
    } LHV1;
  } format;
} BE_CONFIG, *PBE_CONFIG;

typedef struct {
  uint8_t byDLLMajorVersion;
  uint8_t byDLLMinorVersion;
  uint8_t byMajorVersion; /* encoder engine */
  uint8_t byMinorVersion;
  uint8_t byDay; /* release date of the library */
  uint8_t byMonth;
  uint16_t wYear;
  char zHomepage[BE_MAX_HOMEPAGE + 1];
  uint8_t byAlphaLevel;
  uint8_t byBetaLevel;
  uint8_t byMMXEnabled;
  uint8_t btReserved[125];
} BE_VERSION, *PBE_VERSION;

#pragma pack(pop)

/* Opens a stream: *dwSamples = 16-bit samples (all channels) the caller should pass per chunk,
 * *dwBufferSize = bytes the caller's output buffer must hold for every call. */
BE_EXPORT BE_ERR BE_CALL beInitStream(const BE_CONFIG* pbeConfig, uint32_t* dwSamples,
                                      uint32_t* dwBufferSize, PHBE_STREAM phbeStream);
/* Encodes nSamples 16-bit samples (interleaved for stereo). pOutput must hold *dwBufferSize
 * bytes as returned by beInitStream; *pdwOutput receives the bytes written. */
BE_EXPORT BE_ERR BE_CALL beEncodeChunk(HBE_STREAM hbeStream, uint32_t nSamples, const int16_t* pSamples,
                                       uint8_t* pOutput, uint32_t* pdwOutput);
/* Flushes the encoder; the remaining bytes go to pOutput. */
BE_EXPORT BE_ERR BE_CALL beDeinitStream(HBE_STREAM hbeStream, uint8_t* pOutput, uint32_t* pdwOutput);
/* Frees the stream. */
BE_EXPORT BE_ERR BE_CALL beCloseStream(HBE_STREAM hbeStream);
/* After beDeinitStream: rewrites the reserved first frame of the finished file with the info
 * tag (encoder delay, padding, length) so decoders can play the file gaplessly. Does nothing
 * when the stream was opened without bWriteVBRHeader or when a frame at the stream's bitrate is
 * too small to hold the tag (then no frame was reserved). The stream stays open. */
BE_EXPORT BE_ERR BE_CALL beWriteInfoTag(HBE_STREAM hbeStream, const char* lpszFileName);
BE_EXPORT void BE_CALL beVersion(PBE_VERSION pbeVersion);

typedef BE_ERR(BE_CALL* BEINITSTREAM)(const BE_CONFIG*, uint32_t*, uint32_t*, PHBE_STREAM);
typedef BE_ERR(BE_CALL* BEENCODECHUNK)(HBE_STREAM, uint32_t, const int16_t*, uint8_t*, uint32_t*);
typedef BE_ERR(BE_CALL* BEDEINITSTREAM)(HBE_STREAM, uint8_t*, uint32_t*);
typedef BE_ERR(BE_CALL* BECLOSESTREAM)(HBE_STREAM);
typedef BE_ERR(BE_CALL* BEWRITEINFOTAG)(HBE_STREAM, const char*);
typedef void(BE_CALL* BEVERSION)(PBE_VERSION);

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(BE_CONFIG) == 331, "BE_CONFIG is 331 bytes");
static_assert(offsetof(BE_CONFIG, format) == 4);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwStructVersion) == 4);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwStructSize) == 8);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwSampleRate) == 12);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwReSampleRate) == 16);
static_assert(offsetof(BE_CONFIG, format.LHV1.nMode) == 20);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwBitrate) == 24);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwMaxBitrate) == 28);
static_assert(offsetof(BE_CONFIG, format.LHV1.nPreset) == 32);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwMpegVersion) == 36);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwPsyModel) == 40);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwEmphasis) == 44);
static_assert(offsetof(BE_CONFIG, format.LHV1.bPrivate) == 48);
static_assert(offsetof(BE_CONFIG, format.LHV1.bCRC) == 52);
static_assert(offsetof(BE_CONFIG, format.LHV1.bCopyright) == 56);
static_assert(offsetof(BE_CONFIG, format.LHV1.bOriginal) == 60);
static_assert(offsetof(BE_CONFIG, format.LHV1.bWriteVBRHeader) == 64);
static_assert(offsetof(BE_CONFIG, format.LHV1.bEnableVBR) == 68);
static_assert(offsetof(BE_CONFIG, format.LHV1.nVBRQuality) == 72);
static_assert(offsetof(BE_CONFIG, format.LHV1.dwVbrAbr_bps) == 76);
static_assert(offsetof(BE_CONFIG, format.LHV1.nVbrMethod) == 80);
static_assert(offsetof(BE_CONFIG, format.LHV1.bNoRes) == 84);
static_assert(offsetof(BE_CONFIG, format.LHV1.bStrictIso) == 88);
static_assert(offsetof(BE_CONFIG, format.LHV1.nQuality) == 92);
static_assert(offsetof(BE_CONFIG, format.LHV1.btReserved) == 94);
static_assert(sizeof(BE_VERSION) == 265, "BE_VERSION is 265 bytes");
#endif

#endif /* ARL_LAME_ENC_INTERFACE_H */
