// The audio engine: playback, recording, input metering, file information and the edit
// operations on WAV files. Flat calls with plain types; every call returns 0 or an engine code
// (EngineCodes.h). Positions are sample frames (unit code 1).
//
// How the engine and the mixers see the sound server
// ---------------------------------------------------
// - Playback devices are the server's sinks, recording devices the server's sources (monitors
//   included, as the desktop's recording list shows them), each in the server's index order and
//   named by its description. The preferred device is the server's default sink / source.
//   Selecting device -1 follows the server's default.
// - Recording lines (the mixers' "input sources", the lines of a recording multiplexer): one line
//   per source; a source with two or more ports (a card's "Microphone", "Line In", ...) gives
//   one line per port instead. Lines are server-wide, so every input of every card can be chosen.
//   Selecting a line makes its source the server's default source and, for a port line, its
//   port the active one; a line counts as selected while that holds, so a change made outside
//   the program (the desktop's sound settings, pactl) is seen as a source change.
// - The microphone line is the first line whose name or port mentions "mic"; the CD line the
//   first whose name begins with "CD" (sources get their names from device.description), an
//   input a drive is wired to; without one it is the monitor of the sink playback goes to, since
//   CD tracks are played through the server (auditions, analog ripping).
// - Volumes are 0..65535, linear in the server's volume scale (the percent the desktop shows:
//   65535 = 100 %, the server's cubic curve giving the gain). Playback volume: the selected sink's
//   first two channels (left, right). Recording volume: the selected line's source. CD mute: the
//   CD line's source mute.
// - AudioStartRecord's source argument is a line index: the engine records from that line's
//   source. An index outside the lines, and the level test, record from the selected recording
//   device (-1: the server's default source, i.e. the line the mixer selected).
// - Recording formats: the server converts sample format, channel count and rate for every
//   stream, so every PCM format of 8 or 16 bits, 1 or 2 channels at a rate the server accepts
//   is "supported directly" by every existing source (AudioQueryInputFormat).
//
// Edit operations read the worked file and write a new one; the worked file is never touched
// (Paste and Clear without an output write beside the file and replace it only when complete).
// A cancelled or failed operation leaves no output. Data moves in blocks of at most 64 KB (or in
// the kernel between files), so memory stays bounded whatever the file size.
#pragma once

#include <cstdint>

namespace arl::engine {

// The 28-byte record of AudioGetFileInfo.
struct AudioFileInfo {
  uint16_t bitsPerSample;
  uint16_t channels;
  uint32_t durationMs;
  uint32_t sampleRate;
  uint8_t reserved[16];
};
static_assert(sizeof(AudioFileInfo) == 28);

inline constexpr int kDescriptionBytes = 256;  // size of a device description buffer

// Set-up
int SetCallbackWindow(void* window);  // receives $0465 when playback reaches its end
int SetTempPath(const char* folder);  // where the engine keeps its clipboard and work files
int AudioEditSetUndoRedo(int enable);  // engine-side undo: always off

// Devices
int GetNumberOfOutputDevices();
int GetOutputDeviceDescription(int index, char* text, int size = kDescriptionBytes);
int SelectOutputDevice(int index);
int GetPreferredOutputDeviceIndex(int* index);
// The server name of the selected playback device ("" while it follows the server's default).
int GetOutputDeviceName(char* text, int size = kDescriptionBytes);
int GetNumberOfInputDevices();
int GetInputDeviceDescription(int index, char* text, int size = kDescriptionBytes);
int SelectInputDevice(int index);
int GetPreferredInputDeviceIndex(int* index);
// 0 when the recording device `device` (-1: default) records `rate`/`bits`/`channels` directly,
// else 201.
int AudioQueryInputFormat(int device, uint32_t rate, int bits, int channels);

// Playback
int AudioPlayWave(const char* file, uint32_t firstSample, int unit, int reserved1, int reserved2, uint32_t lastSample);
uint32_t AudioGetPosition(int unit);
int AudioMoveTo(uint32_t sample, int unit);
int AudioPause();
int AudioResume();
int AudioStop();
int AudioGetPlaybackLevel(int* left, int* right);

// Recording
int AudioStartRecord(const char* file, uint32_t rate, int bits, int channels, int source);
uint32_t AudioGetRecordPosition(int unit);
int AudioGetRecordLevel(int* left, int* right);
int AudioStopRecord();
int AudioStartRecordLevelTest(uint32_t rate, int bits, int channels);
int AudioStopRecordLevelTest();

// File information
int AudioGetFileInfo(AudioFileInfo* info, const char* file, int reserved, int unit);

// Edit operations. `handle` receives the process handle when the call returns 0.
using EditHandle = uint32_t;
int AudioCut(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
             const char* output);
int AudioCutInFile(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
                   const char* clipFile, const char* output);
int AudioCopy(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved);
int AudioCopyInFile(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
                    const char* clipFile);
// clipFile null or empty: the engine's clipboard; output null or empty: edit `file` itself.
int AudioPasteEx(const char* file, uint32_t position, int unit, EditHandle* handle, int reserved,
                 const char* clipFile, const char* output);
int AudioClear(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
               const char* output);
int AudioCrop(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
              const char* output);
// channelOption: 1 left only, 2 right only, 3 both (a mono file is always muted whole).
int AudioEditMute(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle, int reserved,
                  int channelOption, const char* output);
// Removes the silence at both ends of the range; threshold in hundredths of a percent of full
// scale (a frame is silent when every channel is at or below it).
int AudioEditTrimSilence(const char* file, uint32_t start, uint32_t end, int unit, EditHandle* handle,
                         int reserved, int threshold, const char* output);
int AudioInsertSilence(const char* file, uint32_t position, int unit, EditHandle* handle, int reserved,
                       uint32_t lengthMs, const char* output);
// Converts to `bits` (8/16) and `channels` (1/2) at the file's own rate (another rate: 359).
// Mono to stereo copies the channel; stereo to mono takes floor((left + right) / 2).
int AudioChangeFormat(const char* file, uint32_t rate, int bits, int channels, EditHandle* handle, int reserved,
                      const char* output);

int AudioEditProcessIsOver(EditHandle handle);        // 1 when done
int AudioEditWaitForProcess(EditHandle handle, int timeoutMs);  // 1 when done within the time (< 0: no limit)
int AudioEditGetProcessProgress(EditHandle handle);   // percent
int AudioEditCancelPressed(EditHandle handle);
int AudioEditGetReasonForProcessExit(EditHandle handle);  // 0, 311 after a cancel, or a code
int AudioEditCloseHandle(EditHandle* handle);         // waits for the worker, frees, zeroes
int AudioEditCanPaste();                              // non-zero while the clipboard holds audio

// Drops the clipboard and every resource (the program calls this at exit; tests between cases).
void AudioEngineShutdown();

}  // namespace arl::engine
