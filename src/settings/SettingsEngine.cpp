/*
 * Forwards each SettingsEngine call to the matching input or output function of the audio engine,
 * choosing by the input flag and returning the engine's codes unchanged.
 */
#include "SettingsEngine.h"

#include "AudioEngine.h"

namespace arl {

int EngineSettingsBackend::SetTempPath(const std::string& folder) { return engine::SetTempPath(folder.c_str()); }

int EngineSettingsBackend::DeviceCount(bool input) {
  return input ? engine::GetNumberOfInputDevices() : engine::GetNumberOfOutputDevices();
}

int EngineSettingsBackend::DeviceDescription(bool input, int index, std::string& text) {
  // The buffer starts zero-filled. text is assigned only on success, so a failing call leaves the
  // caller's string as it was.
  char buffer[engine::kDescriptionBytes] = {};
  const int code = input ? engine::GetInputDeviceDescription(index, buffer) : engine::GetOutputDeviceDescription(index, buffer);
  if (code == 0) text = buffer;
  return code;
}

int EngineSettingsBackend::SelectDevice(bool input, int index) {
  return input ? engine::SelectInputDevice(index) : engine::SelectOutputDevice(index);
}

int EngineSettingsBackend::PreferredDevice(bool input, int& index) {
  return input ? engine::GetPreferredInputDeviceIndex(&index) : engine::GetPreferredOutputDeviceIndex(&index);
}

// An engine result of 0 counts as supported, and any other code as not supported.
bool EngineSettingsBackend::SupportsInputFormat(int device, uint32_t rate, int bits, int channels) {
  return engine::AudioQueryInputFormat(device, rate, bits, channels) == 0;
}

}  // namespace arl
