// Playback: StartPlayBack, StopPlayBack, PausePlayBack, ResumePlayBack and GetPlayBackPosition.
// Each playback has its own thread that decodes the file and keeps the sound server's stream fed
// with at most 16 decoded blocks waiting; the caller's thread pauses, resumes, asks the position
// and stops through the stream under the mainloop lock.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include "PulseSinks.h"
#include "WmaReader.h"
#include "WmaStream.h"

namespace {

constexpr size_t kQueuedBlocks = 16;
constexpr pa_usec_t kServerBufferUsec = 250 * 1000;
// A sound server that does not answer within this time counts as missing.
constexpr pa_usec_t kConnectTimeoutUsec = 5 * 1000 * 1000;
// How long StartPlayBack waits at most for the server to report the stream running.
constexpr pa_usec_t kRunningTimeoutUsec = 3 * 1000 * 1000;
constexpr pa_usec_t kStartTickUsec = 5 * 1000;

enum class StartState { kWaiting, kStarted, kFailed };

}  // namespace

struct WmaPlayback {
  uint32_t device = 0;
  std::string path;
  uint64_t start100ns = 0;
  uint64_t end100ns = 0;
  uint64_t startMs = 0;
  std::atomic<int32_t> stopFlag{0};
  std::atomic<int32_t> endOfSource{0};

  std::mutex startMutex;
  std::condition_variable startChanged;
  StartState startState = StartState::kWaiting;
  std::thread thread;

  // Owned by the playback thread; read by the caller's thread under the mainloop lock.
  pa_threaded_mainloop* mainloop = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  bool outputOpen = false;

  void ReportStart(StartState state) {
    {
      std::lock_guard<std::mutex> lock(startMutex);
      startState = state;
    }
    startChanged.notify_all();
  }

  void Run();
  bool OpenOutput(const wmastream::PcmFormat& format);
  void CloseOutput();
  void Decode(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue);
  int WriteQueued(std::deque<std::vector<uint8_t>>& queue, size_t& headOffset);
  bool Start(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue, size_t& headOffset);
  void Feed(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue, size_t& headOffset);
};

namespace {

void SignalMainloop(void* userdata) {
  pa_threaded_mainloop_signal(static_cast<WmaPlayback*>(userdata)->mainloop, 0);
}
void OnContextState(pa_context*, void* userdata) { SignalMainloop(userdata); }
void OnStreamState(pa_stream*, void* userdata) { SignalMainloop(userdata); }
void OnStreamWrite(pa_stream*, size_t, void* userdata) { SignalMainloop(userdata); }

struct OperationResult {
  pa_threaded_mainloop* mainloop = nullptr;
  int success = 0;
};

void OnStreamSuccess(pa_stream*, int success, void* userdata) {
  auto* result = static_cast<OperationResult*>(userdata);
  result->success = success;
  pa_threaded_mainloop_signal(result->mainloop, 0);
}

// Waits, with the mainloop locked, until the operation ends or `stop` says to give up; an
// operation given up on is cancelled, so that its callback never runs on a stale result.
template <typename Stop>
void WaitOperation(pa_threaded_mainloop* mainloop, pa_operation* op, Stop stop) {
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && !stop()) pa_threaded_mainloop_wait(mainloop);
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
}

bool StreamGood(pa_stream* s) { return s != nullptr && PA_STREAM_IS_GOOD(pa_stream_get_state(s)); }

struct ConnectTimeout {
  pa_threaded_mainloop* mainloop = nullptr;
  bool expired = false;
};

void OnConnectTimeout(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
  auto* timeout = static_cast<ConnectTimeout*>(userdata);
  timeout->expired = true;
  pa_threaded_mainloop_signal(timeout->mainloop, 0);
}

// Wakes the starting thread every few milliseconds while it waits for the stream to run.
struct StartTicks {
  pa_threaded_mainloop* mainloop = nullptr;
  pa_usec_t count = 0;
};

void OnStartTick(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* userdata) {
  auto* ticks = static_cast<StartTicks*>(userdata);
  ++ticks->count;
  struct timeval next {};
  pa_timeval_add(pa_gettimeofday(&next), kStartTickUsec);
  api->time_restart(event, &next);
  pa_threaded_mainloop_signal(ticks->mainloop, 0);
}

}  // namespace

bool WmaPlayback::OpenOutput(const wmastream::PcmFormat& format) {
  pa_threaded_mainloop_lock(mainloop);
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop);
  ConnectTimeout timeout{mainloop, false};
  struct timeval deadline {};
  pa_timeval_add(pa_gettimeofday(&deadline), kConnectTimeoutUsec);
  pa_time_event* timer = api->time_new(api, &deadline, OnConnectTimeout, &timeout);
  context = pa_context_new(api, "WmaStream");
  bool ok = context != nullptr && timer != nullptr;
  if (ok) {
    pa_context_set_state_callback(context, OnContextState, this);
    ok = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  }
  while (ok) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state) || timeout.expired) ok = false;
    else pa_threaded_mainloop_wait(mainloop);
  }
  std::string sink;
  if (ok && device != WMA_DEFAULT_DEVICE) {
    sink = wmastream::SinkNameForDevice(mainloop, context, device, timeout.expired);
    ok = !sink.empty();  // no such device
  }

  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = format.sampleRate;
  spec.channels = static_cast<uint8_t>(format.channels);
  pa_channel_map map{};
  if (ok) ok = pa_sample_spec_valid(&spec) != 0 && pa_channel_map_init_auto(&map, spec.channels, PA_CHANNEL_MAP_DEFAULT) != nullptr;
  if (ok) {
    stream = pa_stream_new(context, "WMA playback", &spec, &map);
    ok = stream != nullptr;
  }
  if (ok) {
    pa_stream_set_state_callback(stream, OnStreamState, this);
    pa_stream_set_write_callback(stream, OnStreamWrite, this);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kServerBufferUsec, &spec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    // No interpolated clock: it runs on through a cork. GetPlayBackPosition asks the server.
    // Connected corked: Start primes it and then lets it run.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    ok = pa_stream_connect_playback(stream, sink.empty() ? nullptr : sink.c_str(), &attr, flags, nullptr, nullptr) >= 0;
  }
  while (ok) {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) break;
    if (!PA_STREAM_IS_GOOD(state) || timeout.expired) ok = false;
    else pa_threaded_mainloop_wait(mainloop);
  }
  if (timer != nullptr) api->time_free(timer);
  outputOpen = ok;
  pa_threaded_mainloop_unlock(mainloop);
  if (!ok) CloseOutput();
  return ok;
}

void WmaPlayback::CloseOutput() {
  pa_threaded_mainloop_lock(mainloop);
  outputOpen = false;
  if (stream != nullptr) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
  }
  // Disconnecting cancelled any operation a caller's thread still waits on (a pause or resume
  // racing the end of playback) without calling its callback: wake that caller.
  pa_threaded_mainloop_signal(mainloop, 0);
  if (context != nullptr) {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    context = nullptr;
  }
  pa_threaded_mainloop_unlock(mainloop);
}

void WmaPlayback::Decode(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue) {
  while (queue.size() < kQueuedBlocks && endOfSource.load() == 0 && stopFlag.load() == 0) {
    std::vector<uint8_t> block;
    if (reader.ReadSample(block) != wmastream::WmaReader::ReadResult::kSample) {
      endOfSource.store(1);
      break;
    }
    queue.push_back(std::move(block));
  }
}

// Mainloop locked: writes what the stream takes; -1 on failure, else whether anything went out.
int WmaPlayback::WriteQueued(std::deque<std::vector<uint8_t>>& queue, size_t& headOffset) {
  int wrote = 0;
  size_t writable = pa_stream_writable_size(stream);
  if (writable == static_cast<size_t>(-1)) writable = 0;
  while (writable > 0 && !queue.empty()) {
    const std::vector<uint8_t>& head = queue.front();
    const size_t n = std::min(writable, head.size() - headOffset);
    if (pa_stream_write(stream, head.data() + headOffset, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) return -1;
    wrote = 1;
    writable -= n;
    headOffset += n;
    if (headOffset == head.size()) {
      queue.pop_front();
      headOffset = 0;
    }
  }
  return wrote;
}

void WmaPlayback::Feed(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue, size_t& headOffset) {
  auto stopped = [this] { return stopFlag.load() != 0; };
  for (;;) {
    // Decode until 16 blocks wait (outside the lock: the caller's thread may need it meanwhile).
    Decode(reader, queue);
    pa_threaded_mainloop_lock(mainloop);
    if (stopped() || !StreamGood(stream)) {
      pa_threaded_mainloop_unlock(mainloop);
      return;
    }
    const int wrote = WriteQueued(queue, headOffset);
    if (wrote < 0) {
      pa_threaded_mainloop_unlock(mainloop);
      return;
    }
    if (queue.empty() && endOfSource.load() != 0) {
      // Everything is queued at the server: let it play out.
      OperationResult result{mainloop, 0};
      pa_operation* op = pa_stream_drain(stream, OnStreamSuccess, &result);
      if (op != nullptr) {
        WaitOperation(mainloop, op, [&] { return stopped() || !StreamGood(stream); });
        pa_operation_unref(op);
      }
      pa_threaded_mainloop_unlock(mainloop);
      return;
    }
    const bool canDecode = queue.size() < kQueuedBlocks && endOfSource.load() == 0;
    if (wrote == 0 && !canDecode) pa_threaded_mainloop_wait(mainloop);
    pa_threaded_mainloop_unlock(mainloop);
  }
}

void WmaPlayback::Run() {
  wmastream::WmaReader reader;
  wmastream::PcmFormat format;
  if (!reader.Open(path, start100ns, end100ns) || !reader.GetOutputFormat(format) || !OpenOutput(format)) {
    ReportStart(StartState::kFailed);
    return;
  }
  std::deque<std::vector<uint8_t>> queue;
  size_t headOffset = 0;
  if (!Start(reader, queue, headOffset)) {
    CloseOutput();
    ReportStart(StartState::kFailed);
    return;
  }
  ReportStart(StartState::kStarted);
  Feed(reader, queue, headOffset);
  CloseOutput();
}

// Fills the corked stream with the first blocks, lets it run and waits until the server says it
// plays (the position then advances at once).
bool WmaPlayback::Start(wmastream::WmaReader& reader, std::deque<std::vector<uint8_t>>& queue, size_t& headOffset) {
  Decode(reader, queue);
  pa_threaded_mainloop_lock(mainloop);
  bool ok = StreamGood(stream) && WriteQueued(queue, headOffset) >= 0;
  if (ok) ok = wmastream::StartOnIdleSink(mainloop, context, stream);
  // Running once the server's timing says so; a file too short to fill the buffer starts with
  // the drain, and a stream that never runs does not hold the caller beyond a few seconds.
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop);
  StartTicks ticks{mainloop, 0};
  struct timeval next {};
  pa_timeval_add(pa_gettimeofday(&next), kStartTickUsec);
  pa_time_event* timer = ok ? api->time_new(api, &next, OnStartTick, &ticks) : nullptr;
  while (ok && !(queue.empty() && endOfSource.load() != 0) && ticks.count * kStartTickUsec < kRunningTimeoutUsec) {
    OperationResult result{mainloop, 0};
    pa_operation* op = pa_stream_update_timing_info(stream, OnStreamSuccess, &result);
    if (op == nullptr) {
      ok = false;
      break;
    }
    WaitOperation(mainloop, op, [&] { return !StreamGood(stream); });
    pa_operation_unref(op);
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    pa_usec_t usec = 0;
    if (!StreamGood(stream)) ok = false;
    else if (timing != nullptr && timing->playing != 0 && pa_stream_get_time(stream, &usec) >= 0 && usec > 0) break;
    else pa_threaded_mainloop_wait(mainloop);  // the write callback or the next tick wakes it
    if (ok && WriteQueued(queue, headOffset) < 0) ok = false;
  }
  if (timer != nullptr) api->time_free(timer);
  pa_threaded_mainloop_unlock(mainloop);
  return ok;
}

namespace {

void DestroyPlayback(WmaPlayback* p) {
  if (p->mainloop != nullptr) {
    pa_threaded_mainloop_stop(p->mainloop);
    pa_threaded_mainloop_free(p->mainloop);
  }
  delete p;
}

// Runs `action` on the open stream with the mainloop locked; false when there is no open stream.
template <typename Action>
bool WithStream(WmaPlayback* p, Action action) {
  pa_threaded_mainloop_lock(p->mainloop);
  const bool open = p->outputOpen && StreamGood(p->stream);
  bool ok = false;
  if (open) ok = action(p->stream);
  pa_threaded_mainloop_unlock(p->mainloop);
  return ok;
}

bool Cork(WmaPlayback* p, int cork) {
  return WithStream(p, [&](pa_stream* s) {
    OperationResult result{p->mainloop, 0};
    pa_operation* op = pa_stream_cork(s, cork, OnStreamSuccess, &result);
    if (op == nullptr) return false;
    // The playback thread may close the output meanwhile (the record's stream is then null): ask
    // the record, never `s`, which then may be gone.
    WaitOperation(p->mainloop, op, [&] { return !StreamGood(p->stream); });
    pa_operation_unref(op);
    return result.success != 0;
  });
}

}  // namespace

extern "C" WMASTREAM_API int WMASTREAM_CALL StartPlayBack(WmaPlayback** handle, uint32_t device, const char* path,
                                                          uint64_t startMs, uint64_t endMs) {
  if (handle == nullptr || path == nullptr) return WMA_ERR_PLAY_START;
  constexpr uint64_t kMaxMs = UINT64_MAX / 10000;
  if (startMs > kMaxMs || endMs > kMaxMs) return WMA_ERR_PLAY_START;
  WmaPlayback* p = nullptr;
  try {
    p = new WmaPlayback;
    p->device = device;
    p->path = path;
    p->start100ns = startMs * 10000;
    p->end100ns = endMs * 10000;
    p->startMs = startMs;
    p->mainloop = pa_threaded_mainloop_new();
    if (p->mainloop == nullptr || pa_threaded_mainloop_start(p->mainloop) < 0) {
      DestroyPlayback(p);
      return WMA_ERR_PLAY_START;
    }
    p->thread = std::thread([p] { p->Run(); });
  } catch (...) {
    if (p != nullptr) DestroyPlayback(p);
    return WMA_ERR_PLAY_START;
  }
  StartState state = StartState::kWaiting;
  {
    std::unique_lock<std::mutex> lock(p->startMutex);
    p->startChanged.wait(lock, [p] { return p->startState != StartState::kWaiting; });
    state = p->startState;
  }
  if (state != StartState::kStarted) {
    p->thread.join();
    DestroyPlayback(p);
    return WMA_ERR_PLAY_START;
  }
  *handle = p;
  return WMA_OK;
}

extern "C" WMASTREAM_API int WMASTREAM_CALL StopPlayBack(WmaPlayback* handle) {
  if (handle == nullptr) return WMA_ERR_STOP_RESET;
  pa_threaded_mainloop_lock(handle->mainloop);
  // Once the playback has ended by itself its output is closed and there is nothing to reset.
  const bool wasOpen = handle->outputOpen;
  handle->stopFlag.store(1);
  pa_threaded_mainloop_signal(handle->mainloop, 0);
  pa_threaded_mainloop_unlock(handle->mainloop);
  if (handle->thread.joinable()) handle->thread.join();
  DestroyPlayback(handle);
  return wasOpen ? WMA_OK : WMA_ERR_STOP_RESET;
}

extern "C" WMASTREAM_API int WMASTREAM_CALL PausePlayBack(WmaPlayback* handle) {
  if (handle == nullptr) return WMA_ERR_PAUSE;
  return Cork(handle, 1) ? WMA_OK : WMA_ERR_PAUSE;
}

extern "C" WMASTREAM_API int WMASTREAM_CALL ResumePlayBack(WmaPlayback* handle) {
  if (handle == nullptr) return WMA_ERR_RESUME;
  return Cork(handle, 0) ? WMA_OK : WMA_ERR_RESUME;
}

extern "C" WMASTREAM_API int WMASTREAM_CALL GetPlayBackPosition(WmaPlayback* handle, uint32_t* positionMs,
                                                                uint32_t* ended) {
  if (handle == nullptr || positionMs == nullptr || ended == nullptr) return WMA_ERR_POSITION;
  if (handle->endOfSource.load() != 0) {
    *ended = 1;
    return WMA_OK;
  }
  pa_usec_t usec = 0;
  bool running = false;
  WithStream(handle, [&](pa_stream* s) {
    running = true;
    // Fresh timing from the server: what it has played, less what still sits in the device.
    OperationResult result{handle->mainloop, 0};
    pa_operation* op = pa_stream_update_timing_info(s, OnStreamSuccess, &result);
    if (op != nullptr) {
      WaitOperation(handle->mainloop, op, [&] { return !StreamGood(s); });
      pa_operation_unref(op);
    }
    if (pa_stream_get_time(s, &usec) < 0) usec = 0;
    return true;
  });
  // The stream closed without reaching the end of the file (the sound server went away).
  if (!running) return WMA_ERR_POSITION;
  const uint64_t ms = handle->startMs + usec / 1000;
  *positionMs = static_cast<uint32_t>(ms > UINT32_MAX ? UINT32_MAX : ms);
  return WMA_OK;
}
