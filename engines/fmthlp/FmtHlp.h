/*
 * VTFmtHlp: the format helper the program loads at run time. Plain C; every call returns 0 or a
 * code of FmtHlpCodes.h (the program maps them to messages).
 *
 *   AudioShowConvertDialog(owner, caption, buffer, size, flags)
 *       Shows the format dialog (sample rate, bits, channels) over `owner` (a QWidget*). The
 *       buffer receives the 30-byte format record of FormatRecord.h. When *size is smaller, the
 *       call returns 102 and sets *size to the size needed. Flag 1: start from the format in the
 *       buffer when it holds a valid one. 0 = chosen, 101 = cancelled, 103 = no dialog possible.
 *   AudioConvert(source, destination, format, handle, reserved)
 *       Checks both files (errors are returned at once), then converts on a thread of its own;
 *       *handle names the job for the calls below.
 *   AudioConvertProcessIsOver(handle)          1 when finished (also for an unknown handle)
 *   AudioConvertGetProcessProgress(handle)     percent
 *   AudioConvertGetReasonForProcessExit(handle) 0, 101 after a cancel, a code; 137 while running
 *   AudioConvertCancelPressed(handle)          asks the job to stop
 *   AudioConvertCloseHandle(handle)            waits for the job's thread and frees it
 */
#ifndef ARL_FMTHLP_H
#define ARL_FMTHLP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ARL_FMTHLP_EXPORT __attribute__((visibility("default")))

typedef uint32_t ArlConvertHandle;

ARL_FMTHLP_EXPORT int32_t AudioShowConvertDialog(void* owner, const char* caption, void* formatBuffer,
                                                 uint32_t* bufferSize, int32_t flags);
ARL_FMTHLP_EXPORT int32_t AudioConvert(const char* source, const char* destination, const void* format,
                                       ArlConvertHandle* handle, int32_t reserved);
ARL_FMTHLP_EXPORT int32_t AudioConvertProcessIsOver(ArlConvertHandle handle);
ARL_FMTHLP_EXPORT int32_t AudioConvertGetProcessProgress(ArlConvertHandle handle);
ARL_FMTHLP_EXPORT int32_t AudioConvertGetReasonForProcessExit(ArlConvertHandle handle);
ARL_FMTHLP_EXPORT int32_t AudioConvertCancelPressed(ArlConvertHandle handle);
ARL_FMTHLP_EXPORT int32_t AudioConvertCloseHandle(ArlConvertHandle handle);

typedef int32_t (*PFN_AudioShowConvertDialog)(void*, const char*, void*, uint32_t*, int32_t);
typedef int32_t (*PFN_AudioConvert)(const char*, const char*, const void*, ArlConvertHandle*, int32_t);
typedef int32_t (*PFN_AudioConvertHandleCall)(ArlConvertHandle);

#ifdef __cplusplus
}
#endif

#endif /* ARL_FMTHLP_H */
