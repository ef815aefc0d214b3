/*
 * The effect plug-in interface: the seven entry points every effect exports, in plain C.
 *
 * An effect is a pair of shared libraries in the program's folder:
 *   - the user-interface library, named VT*UI* with the platform's shared-library suffix
 *     (matched without regard to case), exporting GetEffectInfo and ShowEffectDialog;
 *   - the engine library, whose file name GetEffectInfo reports, exporting QueryEffectInterface,
 *     SetEffectParams, ApplyEffect, FreeEffectBuffers and AbortEffectProcessing.
 * The engine is loaded only from the program's folder, never through the library search path.
 *
 * This header stands alone: a plug-in author compiles against it and nothing else.
 *
 * Conventions
 *   - Every entry point returns a 32-bit result: 0 success, otherwise one of ARL_FX_* below.
 *   - `params` is the plug-in's own parameter block: the host allocates it zero-filled with the
 *     size GetEffectInfo asked for, keeps it from load to unload (so values a dialog stores there
 *     are offered again in the same run) and passes it to every call. Its layout is the plug-in's.
 *   - Text buffers are ARL_FX_TEXT_SIZE bytes and hold zero-terminated UTF-8.
 *   - A run: QueryEffectInterface, SetEffectParams, then ApplyEffect repeatedly with blocks of at
 *     most `maxBlock` (65520) input bytes; once the input is used up the host keeps calling
 *     ApplyEffect with an input count of 0 until the output count is 0, so an engine can emit a
 *     tail longer than its input. An output count of 0 ends the run. FreeEffectBuffers follows
 *     every run, successful or not. AbortEffectProcessing may be called from another thread while
 *     ApplyEffect runs.
 *   - Byte offsets passed to SetEffectParams are sample-frame positions times the block alignment;
 *     all three are 0 for a whole-file run.
 *   - An engine whose QueryEffectInterface reports flags > 0 reads the source file named in
 *     SetEffectParams itself (for effects that need the whole selection, such as reversing).
 */
#ifndef ARL_EFFECT_PLUGIN_API_H
#define ARL_EFFECT_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define ARL_FX_EXPORT __declspec(dllexport)
#define ARL_FX_CALL __stdcall
#else
#define ARL_FX_EXPORT __attribute__((visibility("default")))
#define ARL_FX_CALL
#endif

#define ARL_FX_TEXT_SIZE 256
#define ARL_FX_MAX_BLOCK 65520u

/* The wave format as stored in a WAV file's fmt chunk: 18 bytes, packed, little-endian fields. */
#pragma pack(push, 1)
typedef struct ArlWaveFormatEx {
  uint16_t wFormatTag; /* 1 = PCM */
  uint16_t nChannels;
  uint32_t nSamplesPerSec;
  uint32_t nAvgBytesPerSec;
  uint16_t nBlockAlign;
  uint16_t wBitsPerSample;
  uint16_t cbSize;
} ArlWaveFormatEx;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(ArlWaveFormatEx) == 18, "WAVEFORMATEX is 18 bytes");
#else
_Static_assert(sizeof(ArlWaveFormatEx) == 18, "WAVEFORMATEX is 18 bytes");
#endif

/* The window a dialog is shown over: the host's top-level window (a QWidget* in this program). */
typedef void* ArlWindowHandle;

/* Result codes of the entry points (the host turns them into its messages). */
enum {
  ARL_FX_OK = 0,
  ARL_FX_OK_1 = 1,
  ARL_FX_CANCELLED = 2,        /* the user cancelled the dialog or the run was aborted */
  ARL_FX_INVALID_PARAM = 3,
  ARL_FX_BAD_VERSION = 4,
  ARL_FX_UNKNOWN = 5,
  ARL_FX_FORMATS_DIFFER = 6,   /* mixing files of different formats */
  ARL_FX_NO_MEMORY = 257,
  ARL_FX_NO_SOURCE = 258,
  ARL_FX_NO_DESTINATION = 259,
  ARL_FX_DIALOG_FAILED = 260,
  ARL_FX_APPLY_FAILED = 261,
  ARL_FX_PRESET_LOAD = 262,
  ARL_FX_PRESET_SAVE = 263,
  ARL_FX_PRESET_SET = 264,
  ARL_FX_ABORT_FAILED = 265,
  ARL_FX_CAPABILITIES = 266,
  ARL_FX_PREVIEW = 267,
  ARL_FX_READ_FAILED = 268,
  ARL_FX_STEREO_ONLY = 269,
  ARL_FX_EXC_DIALOG = 4096,
  ARL_FX_EXC_APPLY = 4097,
  ARL_FX_EXC_PRESET_LOAD = 4098,
  ARL_FX_EXC_PRESET_SAVE = 4099,
  ARL_FX_EXC_PRESET_SET = 4100,
  ARL_FX_EXC_ABORT = 4101,
  ARL_FX_EXC_CAPABILITIES = 4102,
  ARL_FX_EXC_PREVIEW = 4103,
  ARL_FX_EXC_INFO = 4104,
  ARL_FX_EXC_PARAM = 4105,
  ARL_FX_EXC_UNKNOWN = 4106,
  ARL_FX_EXC_FLOAT = 4107
};

/* ---- user-interface library ---- */

/* Fills the effect name (shown in the menus), two further non-empty texts, the engine library's
 * file name, and the size of the parameter block (never 0). */
typedef int32_t(ARL_FX_CALL* PFN_GetEffectInfo)(char* effectName, char* secondText, char* thirdText,
                                                 char* engineLibrary, uint32_t* paramsSize);
/* Shows the effect's settings over `parent`; stores them in params. 0 accepted, 2 cancelled. */
typedef int32_t(ARL_FX_CALL* PFN_ShowEffectDialog)(ArlWindowHandle parent, ArlWindowHandle owner,
                                                    const char* engineLibrary, ArlWaveFormatEx format,
                                                    void* params);

/* ---- engine library ---- */

typedef int32_t(ARL_FX_CALL* PFN_QueryEffectInterface)(void* params, int32_t* flags);
typedef int32_t(ARL_FX_CALL* PFN_SetEffectParams)(void* params, const ArlWaveFormatEx* format,
                                                   const char* sourcePath, uint32_t caretOffset,
                                                   uint32_t selectionStart, uint32_t selectionEnd,
                                                   uint32_t maxBlock);
typedef int32_t(ARL_FX_CALL* PFN_ApplyEffect)(const void* input, void* output, uint32_t* inputBytes,
                                               uint32_t* outputBytes, void* params);
typedef int32_t(ARL_FX_CALL* PFN_FreeEffectBuffers)(void* params);
typedef int32_t(ARL_FX_CALL* PFN_AbortEffectProcessing)(void* params);

/* Declarations a plug-in's sources include to define its exports with matching types. */
ARL_FX_EXPORT int32_t ARL_FX_CALL GetEffectInfo(char* effectName, char* secondText, char* thirdText,
                                                char* engineLibrary, uint32_t* paramsSize);
ARL_FX_EXPORT int32_t ARL_FX_CALL ShowEffectDialog(ArlWindowHandle parent, ArlWindowHandle owner,
                                                   const char* engineLibrary, ArlWaveFormatEx format,
                                                   void* params);
ARL_FX_EXPORT int32_t ARL_FX_CALL QueryEffectInterface(void* params, int32_t* flags);
ARL_FX_EXPORT int32_t ARL_FX_CALL SetEffectParams(void* params, const ArlWaveFormatEx* format,
                                                  const char* sourcePath, uint32_t caretOffset,
                                                  uint32_t selectionStart, uint32_t selectionEnd,
                                                  uint32_t maxBlock);
ARL_FX_EXPORT int32_t ARL_FX_CALL ApplyEffect(const void* input, void* output, uint32_t* inputBytes,
                                              uint32_t* outputBytes, void* params);
ARL_FX_EXPORT int32_t ARL_FX_CALL FreeEffectBuffers(void* params);
ARL_FX_EXPORT int32_t ARL_FX_CALL AbortEffectProcessing(void* params);

#ifdef __cplusplus
}
#endif

#endif /* ARL_EFFECT_PLUGIN_API_H */
