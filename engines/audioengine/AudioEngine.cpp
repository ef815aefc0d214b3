// The engine's set-up, device, playback, recording and file-information calls.
#include "AudioEngine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "AudioBackend.h"
#include "EditProcess.h"
#include "EngineCodes.h"
#include "EngineState.h"
#include "PulseDevices.h"
#include "TempFiles.h"
#include "WaveIo.h"

namespace arl::engine {

// Built on first call and shared by every call. `mutex` guards the player, recorder, level test,
// selected devices, temp path and callback window; the clipboard has its own `clipMutex`.
EngineState& State() {
  static EngineState state;
  return state;
}

// Returns a copy made under the lock. An empty `tempPath` (SetTempPath never succeeded) falls back
// to the system's temporary folder.
std::string TempFolder() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().tempPath.empty() ? SystemTempFolder() : State().tempPath;
}

// False both when there is no player and when a player is kept but no longer active (it ended or
// failed and was not stopped).
bool PlaybackActive() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().player && State().player->Active();
}

namespace {

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The device name for a selected index (-1 or a vanished device: the default).
std::string DeviceName(bool output, int index) {
  // The list is fetched fresh on each call, so a stored index is resolved against the devices
  // present now. If devices were added or removed, the same index can name a different device.
  if (index < 0) return std::string();
  audio::DeviceList list;
  const bool ok = output ? audio::Backend().Outputs(list) : audio::Backend().Inputs(list);
  if (!ok || index >= static_cast<int>(list.names.size())) return std::string();
  return list.names[static_cast<std::size_t>(index)];
}

// A backend that fails to list devices counts as having none.
int Count(bool output) {
  audio::DeviceList list;
  const bool ok = output ? audio::Backend().Outputs(list) : audio::Backend().Inputs(list);
  return ok ? static_cast<int>(list.names.size()) : 0;
}

// Any invalid argument or backend failure returns the direction's description code. The copy is
// bounded by `size`.
int Description(bool output, int index, char* text, int size) {
  const int failure = output ? kNoOutputDescription : kNoInputDescription;
  audio::DeviceList list;
  const bool ok = output ? audio::Backend().Outputs(list) : audio::Backend().Inputs(list);
  if (!ok || text == nullptr || size <= 0 || index < 0 || index >= static_cast<int>(list.names.size())) {
    return failure;
  }
  audio::CopyName(list.descriptions[static_cast<std::size_t>(index)], text, static_cast<std::size_t>(size));
  return kOk;
}

int Select(bool output, int index) {
  // The index is checked against a fresh count before the lock is taken, since counting queries
  // the backend. Any negative index is stored as -1 (follow the default), e.g. Select(true, -5)
  // stores -1.
  if (index >= 0 && index >= Count(output)) return output ? kBadOutputIndex : kBadInputIndex;
  std::lock_guard<std::mutex> lock(State().mutex);
  (output ? State().outputDevice : State().inputDevice) = index < 0 ? -1 : index;
  return kOk;
}

// `*index` is written only on success. A backend without a default device reports it as missing.
int Preferred(bool output, int* index) {
  audio::DeviceList list;
  const bool ok = output ? audio::Backend().Outputs(list) : audio::Backend().Inputs(list);
  if (index == nullptr || !ok || list.preferred < 0) return output ? kNoPreferredOutput : kNoPreferredInput;
  *index = list.preferred;
  return kOk;
}

// Only 8/16 bits, 1/2 channels and 1000..192000 Hz pass. `slot` is replaced only when Start
// returns kOk; on failure the new recorder is destroyed and `slot` keeps what it held.
int StartRecorder(std::unique_ptr<Recorder>& slot, const std::string& file, uint32_t rate, int bits, int channels,
                  const std::string& device) {
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate < 1000 || rate > 192000) {
    return kRecordFormatNotSupported;
  }
  audio::PcmSpec spec;
  spec.rate = rate;
  spec.bits = static_cast<uint16_t>(bits);
  spec.channels = static_cast<uint16_t>(channels);
  auto recorder = std::make_unique<Recorder>();
  const int code = recorder->Start(file, spec, device);
  if (code != kOk) return code;
  slot = std::move(recorder);
  return kOk;
}

// The index is copied under the lock and resolved to a name after releasing it, so the backend
// query runs unlocked.
std::string InputDeviceForRecording() {
  int selected;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    selected = State().inputDevice;
  }
  return DeviceName(false, selected);
}

}  // namespace

int SetCallbackWindow(void* window) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().callbackWindow = window;
  return kOk;
}

// The folder must exist and be a directory. Trailing slashes are stripped but a lone "/" is kept:
// "/tmp//" is stored as "/tmp".
int SetTempPath(const char* folder) {
  struct stat st {};
  if (!HasText(folder) || ::stat(folder, &st) != 0 || !S_ISDIR(st.st_mode)) return kBadTempPath;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::lock_guard<std::mutex> lock(State().mutex);
  State().tempPath = path;
  return kOk;
}

// The argument is ignored; this always reports success.
int AudioEditSetUndoRedo(int) { return kOk; }

int GetNumberOfOutputDevices() { return Count(true); }
int GetOutputDeviceDescription(int index, char* text, int size) { return Description(true, index, text, size); }
int SelectOutputDevice(int index) { return Select(true, index); }

// Copies an empty name when the selection is -1 or the selected device has vanished, as DeviceName
// returns "" then.
int GetOutputDeviceName(char* text, int size) {
  if (text == nullptr || size <= 0) return kNoOutputDescription;
  int device;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    device = State().outputDevice;
  }
  audio::CopyName(DeviceName(true, device), text, static_cast<std::size_t>(size));
  return kOk;
}
int GetPreferredOutputDeviceIndex(int* index) { return Preferred(true, index); }
int GetNumberOfInputDevices() { return Count(false); }
int GetInputDeviceDescription(int index, char* text, int size) { return Description(false, index, text, size); }
int SelectInputDevice(int index) { return Select(false, index); }
int GetPreferredInputDeviceIndex(int* index) { return Preferred(false, index); }

// Unlike StartRecorder, the rate is not range-checked here; the backend judges it. Device -1
// becomes an empty name, meaning the default.
int AudioQueryInputFormat(int device, uint32_t rate, int bits, int channels) {
  if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2)) return kRecordFormatNotSupported;
  audio::PcmSpec spec;
  spec.rate = rate;
  spec.bits = static_cast<uint16_t>(bits);
  spec.channels = static_cast<uint16_t>(channels);
  if (device >= 0 && device >= Count(false)) return kRecordFormatNotSupported;
  return audio::Backend().SupportsInputFormat(DeviceName(false, device), spec) ? kOk : kRecordFormatNotSupported;
}

// ---- Playback ------------------------------------------------------------------------------

int AudioPlayWave(const char* file, uint32_t firstSample, int, int, int, uint32_t lastSample) {
  // The unit and reserved arguments are ignored. The lock is held only to test and take over the
  // old player; stopping and starting happen unlocked. If Start fails, the taken-over player is
  // already stopped and none is stored.
  if (!HasText(file)) return kNoPlayFileName;
  std::unique_ptr<Player> previous;
  void* window;
  int device;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().player && State().player->Active()) return kAlreadyPlaying;
    previous = std::move(State().player);  // a playback that ended or failed and was not stopped
    window = State().callbackWindow;
    device = State().outputDevice;
  }
  if (previous) previous->Stop();
  auto player = std::make_unique<Player>();
  const int code = player->Start(file, firstSample, lastSample, DeviceName(true, device), window);
  if (code != kOk) return code;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().player = std::move(player);
  return kOk;
}

// Reports 0 when nothing is playing or kept.
uint32_t AudioGetPosition(int) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().player ? State().player->Position() : 0;
}

// Without a player this does nothing and still returns kOk.
int AudioMoveTo(uint32_t sample, int) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (State().player) State().player->MoveTo(sample);
  return kOk;
}

int AudioPause() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().player ? State().player->Pause() : kOk;
}

int AudioResume() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().player ? State().player->Resume() : kOk;
}

// The player is moved out under the lock and stopped after releasing it, so position and level
// calls never wait on the stop. Returns kOk when nothing was playing.
int AudioStop() {
  std::unique_ptr<Player> player;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    player = std::move(State().player);
  }
  return player ? player->Stop() : kOk;
}

// Both levels are 0 without a player; either pointer may be null and is then skipped.
int AudioGetPlaybackLevel(int* left, int* right) {
  int l = 0, r = 0;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().player) State().player->Levels(l, r);
  }
  if (left != nullptr) *left = l;
  if (right != nullptr) *right = r;
  return kOk;
}

// ---- Recording -----------------------------------------------------------------------------

int AudioStartRecord(const char* file, uint32_t rate, int bits, int channels, int source) {
  // The "already recording" check releases the lock before the recorder is built.
  if (!HasText(file)) return kNoRecordFileName;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().recorder) return kAlreadyRecording;
  }
  std::string device;
  std::vector<std::string> lines;
  // `source` picks a recording line, e.g. lines {A, B} with source 1 records from B. A source of 2
  // or -1, or a failed line query, falls back to the selected input device.
  if (source >= 0 && audio::Backend().LineInputs(lines) && source < static_cast<int>(lines.size())) {
    device = lines[static_cast<std::size_t>(source)];
  } else {
    device = InputDeviceForRecording();
  }
  std::unique_ptr<Recorder> recorder;
  const int code = StartRecorder(recorder, file, rate, bits, channels, device);
  if (code != kOk) return code;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().recorder = std::move(recorder);
  return kOk;
}

uint32_t AudioGetRecordPosition(int) {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().recorder ? State().recorder->Position() : 0;
}

// A running recording's levels take precedence over the level test's.
int AudioGetRecordLevel(int* left, int* right) {
  int l = 0, r = 0;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().recorder) {
      State().recorder->Levels(l, r);
    } else if (State().levelTest) {
      State().levelTest->Levels(l, r);
    }
  }
  if (left != nullptr) *left = l;
  if (right != nullptr) *right = r;
  return kOk;
}

int AudioStopRecord() {
  std::unique_ptr<Recorder> recorder;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    recorder = std::move(State().recorder);
  }
  return recorder ? recorder->Stop() : kOk;
}

// Refused while either a recording or a level test runs. The recorder gets an empty file name, so
// it only meters.
int AudioStartRecordLevelTest(uint32_t rate, int bits, int channels) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().levelTest || State().recorder) return kAlreadyRecording;
  }
  std::unique_ptr<Recorder> recorder;
  const int code = StartRecorder(recorder, std::string(), rate, bits, channels, InputDeviceForRecording());
  if (code != kOk) return code;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().levelTest = std::move(recorder);
  return kOk;
}

int AudioStopRecordLevelTest() {
  std::unique_ptr<Recorder> recorder;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    recorder = std::move(State().levelTest);
  }
  return recorder ? recorder->Stop() : kOk;
}

// ---- File information ----------------------------------------------------------------------

int AudioGetFileInfo(AudioFileInfo* info, const char* file, int, int) {
  // A null record or missing name reports kCannotOpenFile, like a file that cannot be opened.
  if (info == nullptr || !HasText(file)) return kCannotOpenFile;
  SourceWave wave;
  const int code = OpenSourceWave(file, wave);
  if (code != kOk) return code;
  std::memset(info, 0, sizeof *info);
  info->bitsPerSample = wave.format.bitsPerSample;
  info->channels = wave.format.channels;
  info->sampleRate = wave.format.samplesPerSec;
  // Done in 64 bits: 3600 s at 44100 Hz is 158,760,000 frames, and times 1000 that exceeds 32 bits
  // before dividing back to 3,600,000 ms.
  info->durationMs = static_cast<uint32_t>(uint64_t{wave.frames} * 1000 / wave.format.samplesPerSec);
  return kOk;
}

// Playback, recordings and edit workers stop before the clipboard is dropped. The clipboard's work
// file is unlinked and the record reset under `clipMutex`.
void AudioEngineShutdown() {
  AudioStop();
  AudioStopRecord();
  AudioStopRecordLevelTest();
  CloseAllEditProcesses();
  std::lock_guard<std::mutex> lock(State().clipMutex);
  if (!State().clip.path.empty()) ::unlink(State().clip.path.c_str());
  State().clip = Clipboard{};
}

}  // namespace arl::engine
