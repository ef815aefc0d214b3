// The analog-ripping mixer component and its recorder.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AudioBackend.h"
#include "EngineCodes.h"
#include "Mixer.h"
#include "MixerCodes.h"
#include "MixerCore.h"
#include "Recorder.h"

namespace arl::rerezari {
namespace {

// The ripping component's single MixerCore, built with ripStyle true so that changes are posted by
// control id. As a function-local static it is created by whichever entry point runs first.
mixer::MixerCore& Core() {
  static mixer::MixerCore core(true);
  return core;
}

// gRecorderMutex guards gRecorder. A non-null gRecorder means a recording is running, and at most
// one exists.
std::mutex gRecorderMutex;
std::unique_ptr<engine::Recorder> gRecorder;

}  // namespace

// The window is stored before watching starts; the result is the one StartWatching gives.
int VTSetCallbackWindow(void* window) {
  Core().SetWindow(window);
  return Core().StartWatching();
}
int VTGetNumberOfOutputDevices() { return Core().DeviceCount(true); }
int VTSelectOutputDevice(int index) { return Core().SelectDevice(true, index); }
int VTGetNumberOfInputDevices() { return Core().DeviceCount(false); }
int VTSelectInputDevice(int index) { return Core().SelectDevice(false, index); }
int VTGetNumberOfInputSources(int* count) { return Core().LineCount(count); }
int VTGetInputSourceDescription(int index, char* name) {
  return Core().LineName(index, name, viredaze::kSourceNameBytes);
}
int VTSelectInputSource(int index) { return Core().SelectLine(index); }
uint8_t VTIsCurrentInputSourceSelected(int index) { return Core().LineSelected(index) ? 1 : 0; }
int VTIsMixerMuxType() { return 1; }
int VTIsMixerMixerType() { return 0; }

// Fixed control ids, each written only when its pointer is non-null; the tests use them as bit
// positions in the mask of reported controls.
int VTGetVolumeIDs(int* a, int* b, int* c, int* d) {
  if (a != nullptr) *a = kPlaybackVolumeId;
  if (b != nullptr) *b = kRecordVolumeId;
  if (c != nullptr) *c = kRecordSourceId;
  if (d != nullptr) *d = kCdLineId;
  return mixer::kOk;
}

int VTGetCDAudioIndex() {
  const int line = Core().CdLine();
  return line < 0 ? -1 : line + 1;
}
int GetCDMuteIndex() { return Core().CdLine(); }

// -1 when the core fails, otherwise 1 for muted and 0 for not muted.
int VTGetMuteStatus(int index) {
  bool muted = false;
  return Core().GetLineMute(index, muted) == mixer::kOk ? (muted ? 1 : 0) : -1;
}
int VTChangeMuteStatus(int index, int mute) { return Core().SetLineMute(index, mute != 0); }

int VTGetCurrentInputVolSetting(int channels, uint32_t* values) { return Core().GetVolume(false, channels, values); }
int VTSetCurrentInputVolSetting(int channels, const uint32_t* values) {
  return Core().SetVolume(false, channels, values);
}
// The percent is clamped to 0..100 and rounded onto 0..65535 for one channel: 99 gives (6487965 +
// 50) / 100 = 64880.
int VTSetCurrentInputLevel(int percent) {
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  const uint32_t value = (mixer::kVolumeMaximum * static_cast<uint32_t>(percent) + 50) / 100;
  return Core().SetVolume(false, 1, &value);
}

// Mode 0 writes a file and needs a name. Any other mode records without a file, so the name may be
// null. The format must be 8 or 16 bits, 1 or 2 channels and 1000..192000 Hz.
int AudioStartRecord(const char* file, uint32_t rate, int bits, int channels, int source, int mode) {
  std::lock_guard<std::mutex> lock(gRecorderMutex);
  if (gRecorder) return engine::kAlreadyRecording;
  const bool writes = mode == 0;
  if (writes && (file == nullptr || file[0] == '\0')) return engine::kNoRecordFileName;
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000) {
    return engine::kRecordFormatNotSupported;
  }
  std::string device;
  std::vector<std::string> lines;
  // A negative source, or one past the end of the backend's line list, leaves the device name
  // empty.
  if (source >= 0 && audio::Backend().LineInputs(lines) && source < static_cast<int>(lines.size())) {
    device = lines[static_cast<std::size_t>(source)];
  }
  audio::PcmSpec spec;
  spec.rate = rate;
  spec.bits = static_cast<uint16_t>(bits);
  spec.channels = static_cast<uint16_t>(channels);
  // The recorder is stored only after Start succeeds, so a failed start leaves no recording
  // running and the next start is not refused as already recording.
  auto recorder = std::make_unique<engine::Recorder>();
  const int code = recorder->Start(writes ? std::string(file) : std::string(), spec, device);
  if (code != engine::kOk) return code;
  gRecorder = std::move(recorder);
  return engine::kOk;
}

// Both levels are 0 when no recording runs; either pointer may be null.
int AudioGetRecordLevel(int* left, int* right) {
  int l = 0, r = 0;
  {
    std::lock_guard<std::mutex> lock(gRecorderMutex);
    if (gRecorder) gRecorder->Levels(l, r);
  }
  if (left != nullptr) *left = l;
  if (right != nullptr) *right = r;
  return engine::kOk;
}

int AudioPauseRecord(int pause) {
  std::lock_guard<std::mutex> lock(gRecorderMutex);
  if (gRecorder) gRecorder->SetPaused(pause != 0);
  return engine::kOk;
}

// The recorder is taken out under the lock and stopped after it is released, so Stop runs without
// holding gRecorderMutex. When nothing is recording the result is kOk.
int AudioStopRecord() {
  std::unique_ptr<engine::Recorder> recorder;
  {
    std::lock_guard<std::mutex> lock(gRecorderMutex);
    recorder = std::move(gRecorder);
  }
  return recorder ? recorder->Stop() : engine::kOk;
}

// Any recording is stopped before the core is released.
void ReleaseMixer() {
  AudioStopRecord();
  Core().Release();
}

}  // namespace arl::rerezari
