/*
 * Maps PCM specs to the sound server's sample specs and opens playback and record streams, each on
 * a connection of its own. PulseStreamBase holds the shared pieces: the stream, callbacks that
 * only signal the connection's loop, readiness checks and a wake flag. Each blocking call holds
 * the loop lock, waits on the loop and on every signal rechecks the wake flag, the stream state
 * and the connection. Device queries go through the backend's own connection under its mutex, and
 * Backend() hands out one process-wide backend created on first use.
 */
#include "PulseBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "PulseDevices.h"

namespace arl::audio {

bool ToPulseSpec(const PcmSpec& spec, pa_sample_spec& ss, pa_channel_map& map) {
  // Only 8-bit unsigned or 16-bit signed little-endian, mono or stereo, pass; the server then
  // validates the rate.
  if (spec.bits != 8 && spec.bits != 16) return false;
  if (spec.channels != 1 && spec.channels != 2) return false;
  ss.format = spec.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  ss.rate = spec.rate;
  ss.channels = static_cast<uint8_t>(spec.channels);
  if (pa_sample_spec_valid(&ss) == 0) return false;
  if (spec.channels == 1) {
    pa_channel_map_init_mono(&map);
  } else {
    pa_channel_map_init_stereo(&map);
  }
  return true;
}

namespace {

// A stream on a connection of its own, with the callbacks that wake blocked callers.
class PulseStreamBase {
 protected:
  PulseStreamBase() : connection_("Auralith stream") {}

  // All callbacks only signal the loop; every waiter re-reads the state it waits for, so one
  // signal serves any of them.
  static void Signal(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseStreamBase*>(self)->connection_.loop(), 0);
  }
  static void SignalSize(pa_stream*, std::size_t, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseStreamBase*>(self)->connection_.loop(), 0);
  }
  static void SignalSuccess(pa_stream*, int, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseStreamBase*>(self)->connection_.loop(), 0);
  }

  // Loop locked. False when the stream is not usable.
  bool Good() const {
    // A dead connection makes the stream unusable even while its own state still reads ready.
    return stream_ != nullptr && connection_.Alive() && pa_stream_get_state(stream_) == PA_STREAM_READY;
  }

  // Loop locked: waits until the stream is ready or failed.
  bool WaitReady() {
    for (;;) {
      const pa_stream_state_t state = pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) return true;
      // A failed or terminated stream, or a lost connection, ends the wait instead of blocking.
      if (!PA_STREAM_IS_GOOD(state) || !connection_.Alive()) return false;
      pa_threaded_mainloop_wait(connection_.loop());
    }
  }

  void Close() {
    // Nothing to undo when the connection or the stream was never made, e.g. after a failed Open.
    if (connection_.loop() == nullptr || stream_ == nullptr) return;
    PulseLock lock(connection_);
    // Callbacks are cleared before disconnecting so none can reach this object while or after it
    // is destroyed.
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_set_read_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
  }

  // Loop locked: a wait that a Wake() interrupts.
  bool TakeWake() { return wake_.exchange(false); }
  void WakeLoop() {
    // The flag is set before the signal so the woken waiter finds it; without a loop only the flag
    // is set and the next blocking call consumes it.
    wake_ = true;
    if (connection_.loop() != nullptr) {
      PulseLock lock(connection_);
      pa_threaded_mainloop_signal(connection_.loop(), 0);
    }
  }

  // The stream's time from fresh timing information (one round trip to the server): what the
  // server's interpolation would guess runs on through pauses and underruns.
  uint64_t StreamTime() {
    PulseLock lock(connection_);
    if (!Good()) return lastTime_;
    // The update's result is not checked: a failed update leaves the previous time, and an
    // unusable stream keeps returning the last known one.
    connection_.Wait(pa_stream_update_timing_info(stream_, &SignalSuccess, this));
    pa_usec_t usec = 0;
    if (Good() && pa_stream_get_time(stream_, &usec) >= 0) lastTime_ = usec;
    return lastTime_;
  }

  PulseConnection connection_;
  pa_stream* stream_ = nullptr;
  std::atomic<bool> wake_{false};
  uint64_t lastTime_ = 0;
};

// Playback stream: Write fills the server's buffer and blocks for room, Drain waits until the
// queued audio has played, and both return Woken after Wake.
class PulseOutput final : public OutputStream, PulseStreamBase {
 public:
  ~PulseOutput() override { Close(); }

  bool Open(const std::string& device, const PcmSpec& spec) {
    pa_sample_spec ss{};
    pa_channel_map map{};
    if (!ToPulseSpec(spec, ss, map) || !connection_.Ensure()) return false;
    rate_ = spec.rate;
    PulseLock lock(connection_);
    stream_ = pa_stream_new(connection_.context(), "Playback", &ss, &map);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &Signal, static_cast<PulseStreamBase*>(this));
    pa_stream_set_write_callback(stream_, &SignalSize, static_cast<PulseStreamBase*>(this));
    pa_buffer_attr attr{};
    // -1 leaves maxlength, prebuf and fragsize to the server; a tlength of 80 ms and a minreq of
    // 20 ms with ADJUST_LATENCY keep latency short, e.g. 14112 and 3528 bytes at 44100 Hz, 16-bit
    // stereo.
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(80 * 1000, &ss));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(20 * 1000, &ss));
    attr.fragsize = static_cast<uint32_t>(-1);
    // Connected corked: the sink's clock may need a restart before the first sound (see
    // StartOnIdleSink), so that playback is heard within the stream's latency of the start.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream_, device.empty() ? nullptr : device.c_str(), &attr, flags, nullptr,
                                   nullptr) < 0) {
      // On this or any later failure stream_ stays set; OpenOutput then discards the object, and
      // the destructor's Close disconnects the stream.
      return false;
    }
    return WaitReady() && connection_.StartOnIdleSink(stream_);
  }

  StreamStatus Write(const uint8_t* data, std::size_t bytes, std::size_t& written) override {
    written = 0;
    PulseLock lock(connection_);
    while (written < bytes) {
      if (TakeWake()) return StreamStatus::Woken;
      if (!Good()) return StreamStatus::Failed;
      const std::size_t room = pa_stream_writable_size(stream_);
      // A size of (size_t)-1 is the library's error return.
      if (room == static_cast<std::size_t>(-1)) return StreamStatus::Failed;
      if (room == 0) {
        // No room: sleep until the write callback or the connection's periodic tick signals, then
        // recheck wake and state.
        pa_threaded_mainloop_wait(connection_.loop());
        continue;
      }
      const std::size_t n = std::min(room, bytes - written);
      if (pa_stream_write(stream_, data + written, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return StreamStatus::Failed;
      // written counts what reached the server even when a later turn returns Woken or Failed, so
      // the caller can resume from there.
      written += n;
    }
    return StreamStatus::Ok;
  }

  StreamStatus Drain() override {
    PulseLock lock(connection_);
    if (!Good()) return StreamStatus::Failed;
    pa_operation* op = pa_stream_drain(stream_, &SignalSuccess, static_cast<PulseStreamBase*>(this));
    if (op == nullptr) return StreamStatus::Failed;
    StreamStatus status = StreamStatus::Ok;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
      if (TakeWake()) {
        status = StreamStatus::Woken;
        break;
      }
      if (!Good()) {
        status = StreamStatus::Failed;
        break;
      }
      pa_threaded_mainloop_wait(connection_.loop());
    }
    // Ok only when the drain completed; a cancelled operation counts as a failure.
    if (status == StreamStatus::Ok && pa_operation_get_state(op) != PA_OPERATION_DONE) status = StreamStatus::Failed;
    // A drain left early by a wake or a failure is cancelled so it cannot signal after the caller
    // has moved on.
    if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
    pa_operation_unref(op);
    return status;
  }

  bool SetPaused(bool paused) override {
    PulseLock lock(connection_);
    if (!Good()) return false;
    // Corking pauses and uncorking resumes; true means the server completed the request.
    return connection_.Wait(pa_stream_cork(stream_, paused ? 1 : 0, &SignalSuccess, Self()));
  }
  bool Flush() override {
    PulseLock lock(connection_);
    if (!Good()) return false;
    return connection_.Wait(pa_stream_flush(stream_, &SignalSuccess, Self()));
  }
  // Microseconds to frames: 2,500,000 us at 44100 Hz is 110250 frames.
  uint64_t HeardFrames() override { return StreamTime() * rate_ / 1000000u; }
  void Wake() override { WakeLoop(); }

 private:
  // Callbacks cast their user pointer to PulseStreamBase*, so they must get the address of that
  // base, which with two bases can differ from this object's own address.
  PulseStreamBase* Self() { return this; }
  uint64_t rate_ = 44100;
};

// Record stream: Read blocks for the next fragment, TryRead returns at once, and each call appends
// at most one fragment to out.
class PulseInput final : public InputStream, PulseStreamBase {
 public:
  ~PulseInput() override { Close(); }

  bool Open(const std::string& device, const PcmSpec& spec) {
    pa_sample_spec ss{};
    pa_channel_map map{};
    if (!ToPulseSpec(spec, ss, map) || !connection_.Ensure()) return false;
    PulseLock lock(connection_);
    stream_ = pa_stream_new(connection_.context(), "Recording", &ss, &map);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &Signal, static_cast<PulseStreamBase*>(this));
    pa_stream_set_read_callback(stream_, &SignalSize, static_cast<PulseStreamBase*>(this));
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    // Fragments of 40 ms, e.g. 7056 bytes per delivery at 44100 Hz, 16-bit stereo.
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(40 * 1000, &ss));
    // The source runs at the fragment's latency: left at its own, it may hand over blocks of
    // seconds, which makes the position jump and leaves the last block behind at a stop.
    const auto flags = PA_STREAM_ADJUST_LATENCY;
    rate_ = spec.rate;
    align_ = spec.BlockAlign();
    // The sink to restart is found before connecting and restarted only once the stream is ready.
    const std::string slowSink = connection_.MonitorToCatchUp(device);
    if (pa_stream_connect_record(stream_, device.empty() ? nullptr : device.c_str(), &attr, flags) < 0) return false;
    if (!WaitReady()) return false;
    connection_.CatchUpMonitor(slowSink);
    return Good();
  }

  StreamStatus Read(std::vector<uint8_t>& out) override { return Take(out, true); }
  StreamStatus TryRead(std::vector<uint8_t>& out) override { return Take(out, false); }

  uint64_t PendingBytes() override {
    PulseLock lock(connection_);
    if (!Good()) return 0;
    connection_.Wait(pa_stream_update_timing_info(stream_, &SignalSuccess, static_cast<PulseStreamBase*>(this)));
    pa_usec_t usec = 0;
    int negative = 0;
    // A failed query or a negative latency reports nothing pending.
    if (!Good() || pa_stream_get_latency(stream_, &usec, &negative) < 0 || negative != 0) return 0;
    // Latency in bytes: 40000 us at 44100 Hz is 1764 frames, 7056 bytes with align 4.
    return usec * rate_ / 1000000u * align_;
  }

  void Wake() override { WakeLoop(); }
  uint64_t CapturedMicroseconds() override { return StreamTime(); }

 private:
  StreamStatus Take(std::vector<uint8_t>& out, bool wait) {
    PulseLock lock(connection_);
    for (;;) {
      // TryRead never waits, so it skips the wake check and leaves the flag for a later Read.
      if (wait && TakeWake()) return StreamStatus::Woken;
      if (!Good()) return StreamStatus::Failed;
      const void* data = nullptr;
      std::size_t bytes = 0;
      if (pa_stream_peek(stream_, &data, &bytes) < 0) return StreamStatus::Failed;
      if (bytes == 0) {
        if (!wait) return StreamStatus::Ok;
        pa_threaded_mainloop_wait(connection_.loop());
        continue;
      }
      const std::size_t at = out.size();
      out.resize(at + bytes);
      if (data != nullptr) {
        std::memcpy(out.data() + at, data, bytes);
      } else {
        std::memset(out.data() + at, 0, bytes);  // a hole in the capture: silence
      }
      // The fragment is dropped only after it has been copied or filled with silence.
      pa_stream_drop(stream_);
      return StreamStatus::Ok;
    }
  }

  uint64_t rate_ = 44100;
  uint64_t align_ = 4;
};

bool ListDevices(PulseConnection& connection, bool outputs, DeviceList& list) {
  PulseSnapshot snapshot;
  if (!ReadSnapshot(connection, snapshot)) return false;
  const auto& devices = outputs ? snapshot.sinks : snapshot.sources;
  // A failed snapshot returned earlier with the list untouched; on success every field is
  // replaced.
  list = DeviceList{};
  for (const PulseDevice& device : devices) {
    list.names.push_back(device.name);
    list.descriptions.push_back(device.description);
  }
  list.preferred = FindDevice(devices, outputs ? snapshot.defaultSink : snapshot.defaultSource);
  // Without a matching default the first device is preferred; an empty list keeps what FindDevice
  // returned.
  if (list.preferred < 0 && !devices.empty()) list.preferred = 0;
  return true;
}

}  // namespace

PulseBackend::PulseBackend() : queries_("Auralith") {}

bool PulseBackend::Outputs(DeviceList& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ListDevices(queries_, true, list);
}

bool PulseBackend::Inputs(DeviceList& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ListDevices(queries_, false, list);
}

bool PulseBackend::LineInputs(std::vector<std::string>& inputNames) {
  std::lock_guard<std::mutex> lock(mutex_);
  PulseSnapshot snapshot;
  if (!ReadSnapshot(queries_, snapshot)) return false;
  inputNames.clear();
  // Each line's device is an index into the snapshot's sources.
  for (const RecordLine& line : snapshot.lines) inputNames.push_back(snapshot.sources[line.device].name);
  return true;
}

std::unique_ptr<OutputStream> PulseBackend::OpenOutput(const std::string& device, const PcmSpec& spec) {
  auto stream = std::make_unique<PulseOutput>();
  // A failed Open destroys the stream object, whose destructor releases any half-made server
  // stream.
  if (!stream->Open(device, spec)) return nullptr;
  return stream;
}

std::unique_ptr<InputStream> PulseBackend::OpenInput(const std::string& device, const PcmSpec& spec) {
  auto stream = std::make_unique<PulseInput>();
  if (!stream->Open(device, spec)) return nullptr;
  return stream;
}

bool PulseBackend::SupportsInputFormat(const std::string& device, const PcmSpec& spec) {
  pa_sample_spec ss{};
  pa_channel_map map{};
  if (!ToPulseSpec(spec, ss, map)) return false;
  DeviceList list;
  if (!Inputs(list)) return false;
  // An empty device means the default, taken as available when any input exists; otherwise, beyond
  // the spec check, only the name's presence in the list is tested.
  if (device.empty()) return !list.names.empty();
  for (const std::string& name : list.names) {
    if (name == device) return true;
  }
  return false;
}

namespace {
std::mutex gBackendMutex;
std::unique_ptr<AudioBackend> gBackend;
}  // namespace

AudioBackend& Backend() {
  std::lock_guard<std::mutex> lock(gBackendMutex);
  // Created on first use under the lock; after SetBackend(nullptr) the next call creates a server
  // backend again.
  if (!gBackend) gBackend = std::make_unique<PulseBackend>();
  return *gBackend;
}

void SetBackend(std::unique_ptr<AudioBackend> backend) {
  std::lock_guard<std::mutex> lock(gBackendMutex);
  gBackend = std::move(backend);
}

}  // namespace arl::audio
