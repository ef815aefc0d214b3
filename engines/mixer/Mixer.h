// The two mixer components on the sound server: the editor's mixer (device volumes, balance,
// recording lines, change messages $07E9/$07EA/$07EB) and the analog-ripping mixer (the same
// lines with the CD line's mute and level, change message $03D1, and its own recorder).
// Every call returns 0 or a mixer code (MixerCodes.h) unless it says otherwise. How devices,
// lines and volumes map onto the server is written at the top of AudioEngine.h.
#pragma once

#include <cstdint>

namespace arl::viredaze {

inline constexpr int kSourceNameBytes = 65;  // a line name buffer (64 bytes and the terminator)

int SetVTMixCallbackWindow(void* window);
// Starts watching the server; changes made anywhere are posted to the callback window.
int CreateVTMixCallbackThread();
int GetNumberOfInputDevices();
int GetNumberOfOutputDevices();
int SelectInputDevice(int index);   // -1: the server's default source
int SelectOutputDevice(int index);  // -1: the server's default sink
int DeselectInputDevice();
int DeselectOutputDevice();
int GetNumberOfInputSources(int* count);
int GetInputSourceDescription(int index, char* name);  // `name` holds kSourceNameBytes
int GetMicrophoneSourceIndex(int* index);
int SelectInputSource(int index);
uint8_t IsCurrentInputSourceSelected(int index);
int GetInputVolumeBounds(int reserved, uint32_t* maximum);
int GetOutputVolumeBounds(int reserved, uint32_t* maximum);
// channels 2: values[0] left, values[1] right; channels 1: values[0] for every channel.
int GetCurrentInputVolSetting(int channels, uint32_t* values);
int SetCurrentInputVolSetting(int channels, const uint32_t* values);
int GetCurrentOutputVolSetting(int channels, uint32_t* values);
int SetCurrentOutputVolSetting(int channels, const uint32_t* values);
// Stops watching and forgets the selections (the program calls this at exit).
void ReleaseMixer();

}  // namespace arl::viredaze

namespace arl::rerezari {

// Control ids reported with $03D1 (VTGetVolumeIDs gives them in this order).
inline constexpr int kPlaybackVolumeId = 1;
inline constexpr int kRecordVolumeId = 2;
inline constexpr int kRecordSourceId = 3;
inline constexpr int kCdLineId = 4;  // the CD line's mute or level

// Registers the Rip window and starts watching the server.
int VTSetCallbackWindow(void* window);
int VTGetNumberOfOutputDevices();
int VTSelectOutputDevice(int index);
int VTGetNumberOfInputDevices();
int VTSelectInputDevice(int index);
int VTGetNumberOfInputSources(int* count);
int VTGetInputSourceDescription(int index, char* name);
int VTSelectInputSource(int index);
uint8_t VTIsCurrentInputSourceSelected(int index);
int VTIsMixerMuxType();    // 1: exactly one line is recorded at a time
int VTIsMixerMixerType();  // 0
int VTGetVolumeIDs(int* a, int* b, int* c, int* d);
int VTGetCDAudioIndex();   // the CD line counted from 1, or -1 when there is none
int GetCDMuteIndex();      // the CD line's index, or -1
int VTGetMuteStatus(int index);  // 1 muted, 0 not, -1 no such line
int VTChangeMuteStatus(int index, int mute);
int VTGetCurrentInputVolSetting(int channels, uint32_t* values);
int VTSetCurrentInputVolSetting(int channels, const uint32_t* values);
int VTSetCurrentInputLevel(int percent);
// Records the line `source` at rate/bits/channels. mode 0 writes `file`; mode 1 (calibration)
// only meters. Result codes are the engine's recording codes (201..207).
int AudioStartRecord(const char* file, uint32_t rate, int bits, int channels, int source, int mode);
int AudioGetRecordLevel(int* left, int* right);
// 1 pause (nothing is written, levels go on, the file reads as complete meanwhile), 0 resume.
int AudioPauseRecord(int pause);
int AudioStopRecord();
void ReleaseMixer();

}  // namespace arl::rerezari
