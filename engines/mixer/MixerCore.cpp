/*
 * Implements both mixer components over a PulseAudio connection. Each public call takes mutex_,
 * reads a fresh snapshot of sinks, sources and recording lines, checks indices against it, and for
 * changes takes the PulseAudio lock and waits on an operation whose SuccessCallback signals the
 * threaded mainloop. Device selections are stored as positions in the snapshot lists, with -1
 * meaning the server default. StartWatching subscribes to sink, source and server events and
 * starts Watch, which wakes on an event or every 500 ms, compares a Seen summary with the last one
 * and posts change messages; ripStyle_ picks the message set. Release stops the watcher before
 * clearing the selections.
 */
#include "MixerCore.h"

#include <algorithm>
#include <chrono>

#include "AudioEngine.h"
#include "MixerCodes.h"
#include "EngineMessages.h"

namespace arl::mixer {

uint32_t ToMixerVolume(pa_volume_t volume) {
  // Rounds to nearest and computes in 64 bits; PA_VOLUME_NORM maps to kVolumeMaximum, and
  // amplified server volumes above norm are clamped to it.
  const uint64_t value = (uint64_t{volume} * kVolumeMaximum + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM;
  return static_cast<uint32_t>(std::min<uint64_t>(value, kVolumeMaximum));
}

pa_volume_t ToServerVolume(uint32_t value) {
  // Clamping means kVolumeMaximum maps to PA_VOLUME_NORM, so this mixer never sets amplification.
  value = std::min(value, kVolumeMaximum);
  return static_cast<pa_volume_t>((uint64_t{value} * PA_VOLUME_NORM + kVolumeMaximum / 2) / kVolumeMaximum);
}

namespace {

// The sink CD tracks are played to: the audio engine's playback device.
std::string CdSink() {
  char name[engine::kDescriptionBytes] = {};
  return engine::GetOutputDeviceName(name, sizeof name) == 0 ? std::string(name) : std::string();
}

std::vector<uint32_t> Values(const pa_cvolume& volume) {
  std::vector<uint32_t> values;
  // One value per server channel in channel order; empty when the volume has no channels.
  for (uint8_t i = 0; i < volume.channels; ++i) values.push_back(ToMixerVolume(volume.values[i]));
  return values;
}

void SuccessCallback(pa_context*, int, void* loop) {
  // Only wakes the thread waiting on the mainloop; the success flag is not looked at here.
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

}  // namespace

MixerCore::MixerCore(bool ripStyle) : ripStyle_(ripStyle), connection_(ripStyle ? "Auralith ripping mixer" : "Auralith mixer") {}

// Release joins the watcher thread before the members it uses are destroyed.
MixerCore::~MixerCore() { Release(); }

void MixerCore::SetWindow(void* window) {
  std::lock_guard<std::mutex> lock(watchMutex_);
  window_ = window;
}

void MixerCore::Post(uint32_t message, intptr_t lParam) {
  void* window;
  {
    std::lock_guard<std::mutex> lock(watchMutex_);
    // The window is copied under watchMutex_ and the message posted with no lock held.
    window = window_;
  }
  PostEngineMessage(window, message, 0, lParam);
}

// Every caller holds mutex_, so snapshot reads on the shared connection never overlap.
bool MixerCore::Read(audio::PulseSnapshot& snapshot) { return audio::ReadSnapshot(connection_, snapshot); }

const audio::PulseDevice* MixerCore::OutputDevice(const audio::PulseSnapshot& snapshot) const {
  int index = output_;
  // -1 resolves to the default sink at the time of each read; any other out-of-range value, or a
  // device that vanished, gives nullptr.
  if (index == -1) index = audio::FindDevice(snapshot.sinks, snapshot.defaultSink);
  if (index < 0 || index >= static_cast<int>(snapshot.sinks.size())) return nullptr;
  return &snapshot.sinks[static_cast<std::size_t>(index)];
}

// The source whose volume is the recording volume: the selected line's, else the selected device.
const audio::PulseDevice* MixerCore::RecordDevice(const audio::PulseSnapshot& snapshot) const {
  const int line = audio::SelectedLine(snapshot);
  // A selected recording line takes precedence over input_.
  if (line >= 0) return &snapshot.sources[snapshot.lines[static_cast<std::size_t>(line)].device];
  int index = input_;
  if (index == -1) index = audio::FindDevice(snapshot.sources, snapshot.defaultSource);
  if (index < 0 || index >= static_cast<int>(snapshot.sources.size())) return nullptr;
  return &snapshot.sources[static_cast<std::size_t>(index)];
}

int MixerCore::DeviceCount(bool output) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  // An unreachable server reads as zero devices.
  if (!Read(snapshot)) return 0;
  return static_cast<int>(output ? snapshot.sinks.size() : snapshot.sources.size());
}

int MixerCore::SelectDevice(bool output, int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (!Read(snapshot)) return output ? kCannotOpenOutputMixer : kCannotOpenInputMixer;
  const auto count = static_cast<int>(output ? snapshot.sinks.size() : snapshot.sources.size());
  if (count == 0) return output ? kNoOutputMixer : kNoInputMixer;
  if (index < -1 || index >= count) return output ? kBadOutputIndex : kBadInputIndex;
  (output ? output_ : input_) = index;
  return kOk;
}

void MixerCore::Deselect(bool output) {
  std::lock_guard<std::mutex> lock(mutex_);
  (output ? output_ : input_) = kNone;
}

int MixerCore::LineCount(int* count) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (input_ == kNone) return kNoInputSelected;
  audio::PulseSnapshot snapshot;
  // A null `count` is reported as kCannotOpenInputMixer as well.
  if (count == nullptr || !Read(snapshot)) return kCannotOpenInputMixer;
  *count = static_cast<int>(snapshot.lines.size());
  return kOk;
}

int MixerCore::LineName(int index, char* name, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  // Every failure, including an unreadable server, is reported as kNoInputDescription.
  if (name == nullptr || !Read(snapshot) || index < 0 || index >= static_cast<int>(snapshot.lines.size())) {
    return kNoInputDescription;
  }
  audio::CopyName(snapshot.lines[static_cast<std::size_t>(index)].name, name, size);
  return kOk;
}

int MixerCore::MicrophoneLine(int* index) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (index == nullptr || !Read(snapshot)) return kCannotOpenInputMixer;
  *index = audio::MicrophoneLine(snapshot);
  return kOk;
}

int MixerCore::CdLine() {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (!Read(snapshot)) return -1;
  return audio::CdLine(snapshot, CdSink());
}

int MixerCore::SelectLine(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (!Read(snapshot)) return kCannotOpenInputMixer;
  if (index < 0 || index >= static_cast<int>(snapshot.lines.size())) return kBadInputIndex;
  const audio::RecordLine& line = snapshot.lines[static_cast<std::size_t>(index)];
  const audio::PulseDevice& source = snapshot.sources[line.device];
  audio::PulseLock lock2(connection_);
  pa_context* c = connection_.context();
  pa_threaded_mainloop* loop = connection_.loop();
  bool ok = true;
  // Switches the source's port only when the line names one and it is not already active; a failed
  // switch leaves the default source unchanged.
  if (!line.port.empty() && line.port != source.activePort) {
    ok = connection_.Wait(pa_context_set_source_port_by_name(c, source.name.c_str(), line.port.c_str(), &SuccessCallback, loop));
  }
  // Selecting a line makes its source the server default; input_ is not changed.
  if (ok && source.name != snapshot.defaultSource) {
    ok = connection_.Wait(pa_context_set_default_source(c, source.name.c_str(), &SuccessCallback, loop));
  }
  return ok ? kOk : kControlFailed;
}

bool MixerCore::LineSelected(int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  return Read(snapshot) && index >= 0 && audio::SelectedLine(snapshot) == index;
}

int MixerCore::GetVolume(bool output, int channels, uint32_t* values) {
  std::lock_guard<std::mutex> lock(mutex_);
  if ((output ? output_ : input_) == kNone) return output ? kNoOutputSelected : kNoInputSelected;
  audio::PulseSnapshot snapshot;
  if (values == nullptr || !Read(snapshot)) return output ? kCannotOpenOutputMixer : kCannotOpenInputMixer;
  const audio::PulseDevice* device = output ? OutputDevice(snapshot) : RecordDevice(snapshot);
  if (device == nullptr) return output ? kNoOutputMixer : kNoInputMixer;
  const std::vector<uint32_t> v = Values(device->volume);
  if (v.empty()) return kNoControls;
  if (channels == 2) {
    if (v.size() < 2) return kNoControls;  // a mono control answers one channel only
    values[0] = v[0];
    values[1] = v[1];
    return kOk;
  }
  if (channels != 1) return kControlFailed;
  // Example: left 40 and right 60 report 60.
  values[0] = *std::max_element(v.begin(), v.end());
  return kOk;
}

int MixerCore::SetVolume(bool output, int channels, const uint32_t* values) {
  std::lock_guard<std::mutex> lock(mutex_);
  if ((output ? output_ : input_) == kNone) return output ? kNoOutputSelected : kNoInputSelected;
  audio::PulseSnapshot snapshot;
  if (values == nullptr || !Read(snapshot)) return output ? kCannotOpenOutputMixer : kCannotOpenInputMixer;
  const audio::PulseDevice* device = output ? OutputDevice(snapshot) : RecordDevice(snapshot);
  if (device == nullptr) return output ? kNoOutputMixer : kNoInputMixer;
  pa_cvolume volume = device->volume;
  if (volume.channels == 0) return kNoControls;
  if (channels == 2) {
    if (volume.channels < 2) return kNoControls;
    const pa_volume_t left = ToServerVolume(values[0]);
    const pa_volume_t right = ToServerVolume(values[1]);
    // Channels past the first two (a surround sink) follow the louder side.
    for (uint8_t i = 0; i < volume.channels; ++i) volume.values[i] = i == 0 ? left : i == 1 ? right : std::max(left, right);
  } else if (channels == 1) {
    // Sets every channel of the device to the same value, keeping its channel count.
    pa_cvolume_set(&volume, volume.channels, ToServerVolume(values[0]));
  } else {
    return kControlFailed;
  }
  audio::PulseLock lock2(connection_);
  pa_context* c = connection_.context();
  pa_threaded_mainloop* loop = connection_.loop();
  const bool ok = output
                      ? connection_.Wait(pa_context_set_sink_volume_by_name(c, device->name.c_str(), &volume, &SuccessCallback, loop))
                      : connection_.Wait(pa_context_set_source_volume_by_name(c, device->name.c_str(), &volume, &SuccessCallback, loop));
  return ok ? kOk : kControlFailed;
}

int MixerCore::GetLineMute(int line, bool& muted) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (!Read(snapshot)) return kCannotOpenInputMixer;
  if (line < 0 || line >= static_cast<int>(snapshot.lines.size())) return kBadInputIndex;
  // Mute belongs to the source device, so lines sharing a source share their mute state.
  muted = snapshot.sources[snapshot.lines[static_cast<std::size_t>(line)].device].mute;
  return kOk;
}

int MixerCore::SetLineMute(int line, bool mute) {
  std::lock_guard<std::mutex> lock(mutex_);
  audio::PulseSnapshot snapshot;
  if (!Read(snapshot)) return kCannotOpenInputMixer;
  if (line < 0 || line >= static_cast<int>(snapshot.lines.size())) return kBadInputIndex;
  const std::string& name = snapshot.sources[snapshot.lines[static_cast<std::size_t>(line)].device].name;
  audio::PulseLock lock2(connection_);
  return connection_.Wait(pa_context_set_source_mute_by_name(connection_.context(), name.c_str(), mute ? 1 : 0,
                                                             &SuccessCallback, connection_.loop()))
             ? kOk
             : kControlFailed;
}

// ---- Watching -------------------------------------------------------------------------------

MixerCore::Seen MixerCore::Observe(const audio::PulseSnapshot& snapshot) const {
  Seen seen;
  seen.valid = true;
  // A missing device leaves its vector empty, which still compares unequal to a nonempty earlier
  // value.
  if (const audio::PulseDevice* out = OutputDevice(snapshot)) seen.output = Values(out->volume);
  if (const audio::PulseDevice* in = RecordDevice(snapshot)) seen.input = Values(in->volume);
  seen.line = audio::SelectedLine(snapshot);
  const int cd = audio::CdLine(snapshot, CdSink());
  if (cd >= 0) {
    const audio::PulseDevice& source = snapshot.sources[snapshot.lines[static_cast<std::size_t>(cd)].device];
    seen.cdMute = source.mute ? 1 : 0;
    seen.cd = Values(source.volume);
  }
  return seen;
}

void MixerCore::SubscribeCallback(pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
  // Runs on the mainloop thread; it only marks the state dirty and wakes Watch, which does the
  // reading.
  auto* core = static_cast<MixerCore*>(self);
  {
    std::lock_guard<std::mutex> lock(core->watchMutex_);
    core->dirty_ = true;
  }
  core->watchCv_.notify_one();
}

bool MixerCore::Subscribe() {
  if (!connection_.Ensure()) return false;
  audio::PulseLock lock(connection_);
  pa_context_set_subscribe_callback(connection_.context(), &MixerCore::SubscribeCallback, this);
  const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE |
                                                        PA_SUBSCRIPTION_MASK_SERVER);
  if (!connection_.Wait(pa_context_subscribe(connection_.context(), mask, &SuccessCallback, connection_.loop()))) {
    return false;
  }
  // Remembers which context holds the subscription, so Watch can tell when a reconnect replaced
  // it.
  subscribed_ = connection_.context();
  return true;
}

int MixerCore::StartWatching() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (watcher_.joinable()) return kOk;
  if (!Subscribe()) return kCannotOpenOutputMixer;
  audio::PulseSnapshot snapshot;
  // Takes the baseline so the first pass reports only later changes; if the read fails, seen_
  // keeps its old value.
  if (Read(snapshot)) seen_ = Observe(snapshot);
  {
    std::lock_guard<std::mutex> watchLock(watchMutex_);
    // Cleared so watching can restart after StopWatching.
    stopping_ = false;
    dirty_ = false;
  }
  try {
    watcher_ = std::thread(&MixerCore::Watch, this);
  } catch (...) {
    // std::thread reports a failure to start by throwing.
    return kNoMemory;
  }
  return kOk;
}

void MixerCore::Watch() {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(watchMutex_);
      // The timeout makes this a poll every 500 ms even with no event, catching changes made while
      // no subscription was active.
      watchCv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return dirty_ || stopping_; });
      if (stopping_) return;
      dirty_ = false;
    }
    Seen now;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      audio::PulseSnapshot snapshot;
      // Leaving the block through continue releases mutex_ before the next wait.
      if (!Read(snapshot)) continue;  // the server went away: try again later
      // A call reconnected after the server came back: watch the new connection.
      if (connection_.context() != subscribed_ && !Subscribe()) continue;
      now = Observe(snapshot);
    }
    const Seen before = seen_;
    seen_ = now;
    // An invalid previous summary, as after Release, only records the new state.
    if (!before.valid) continue;
    if (ripStyle_) {
      // The lParam values 1 to 4 match kPlaybackVolumeId, kRecordVolumeId, kRecordSourceId and
      // kCdLineId.
      if (now.output != before.output) Post(kMsgRipMixerChanged, 1);
      if (now.input != before.input) Post(kMsgRipMixerChanged, 2);
      if (now.line != before.line) Post(kMsgRipMixerChanged, 3);
      if (now.cdMute != before.cdMute || now.cd != before.cd) Post(kMsgRipMixerChanged, 4);
    } else {
      if (now.output != before.output) Post(kMsgPlaybackVolumeChanged, 0);
      if (now.input != before.input) Post(kMsgRecordVolumeChanged, 0);
      // The editor's source message carries the newly selected line index.
      if (now.line != before.line) Post(kMsgRecordSourceChanged, now.line);
    }
  }
}

void MixerCore::StopWatching() {
  {
    std::lock_guard<std::mutex> lock(watchMutex_);
    stopping_ = true;
  }
  watchCv_.notify_one();
  // Waits for the current pass to finish; when no thread runs, only stopping_ is set.
  if (watcher_.joinable()) watcher_.join();
}

void MixerCore::Release() {
  // Must come before taking mutex_: Watch takes mutex_ on each pass, so joining while holding it
  // could block forever.
  StopWatching();
  std::lock_guard<std::mutex> lock(mutex_);
  input_ = output_ = kNone;
  // Resets the summary so a later StartWatching begins from an invalid baseline.
  seen_ = Seen{};
}

}  // namespace arl::mixer
