// The editor's mixer component.
#include "Mixer.h"
#include "MixerCodes.h"
#include "MixerCore.h"

namespace arl::viredaze {
namespace {
// Function-local static, built on first use as the non-ripping core so Watch posts the editor's
// volume and source messages; every function here shares it, and its destructor runs Release at
// program exit.
mixer::MixerCore& Core() {
  static mixer::MixerCore core(false);
  return core;
}
}  // namespace

// Always reports kOk; the window is only stored, and Post reads it later under the watch lock.
int SetVTMixCallbackWindow(void* window) {
  Core().SetWindow(window);
  return mixer::kOk;
}
// Returns kOk without a second thread when watching already runs.
int CreateVTMixCallbackThread() { return Core().StartWatching(); }
int GetNumberOfInputDevices() { return Core().DeviceCount(false); }
int GetNumberOfOutputDevices() { return Core().DeviceCount(true); }
// Index -1 follows the server default; the index is checked against the server's current list.
int SelectInputDevice(int index) { return Core().SelectDevice(false, index); }
int SelectOutputDevice(int index) { return Core().SelectDevice(true, index); }
int DeselectInputDevice() {
  Core().Deselect(false);
  return mixer::kOk;
}
int DeselectOutputDevice() {
  Core().Deselect(true);
  return mixer::kOk;
}
// Fails with kNoInputSelected until an input device has been selected.
int GetNumberOfInputSources(int* count) { return Core().LineCount(count); }
int GetInputSourceDescription(int index, char* name) { return Core().LineName(index, name, kSourceNameBytes); }
int GetMicrophoneSourceIndex(int* index) { return Core().MicrophoneLine(index); }
int SelectInputSource(int index) { return Core().SelectLine(index); }
uint8_t IsCurrentInputSourceSelected(int index) { return Core().LineSelected(index) ? 1 : 0; }
// The first argument is ignored; input and output share the same maximum.
int GetInputVolumeBounds(int, uint32_t* maximum) {
  if (maximum == nullptr) return mixer::kControlFailed;
  *maximum = mixer::kVolumeMaximum;
  return mixer::kOk;
}
int GetOutputVolumeBounds(int, uint32_t* maximum) {
  if (maximum == nullptr) return mixer::kControlFailed;
  *maximum = mixer::kVolumeMaximum;
  return mixer::kOk;
}
// With one channel the loudest channel is reported.
int GetCurrentInputVolSetting(int channels, uint32_t* values) { return Core().GetVolume(false, channels, values); }
int SetCurrentInputVolSetting(int channels, const uint32_t* values) { return Core().SetVolume(false, channels, values); }
int GetCurrentOutputVolSetting(int channels, uint32_t* values) { return Core().GetVolume(true, channels, values); }
int SetCurrentOutputVolSetting(int channels, const uint32_t* values) { return Core().SetVolume(true, channels, values); }
void ReleaseMixer() { Core().Release(); }

}  // namespace arl::viredaze
