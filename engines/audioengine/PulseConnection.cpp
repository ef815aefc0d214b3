/*
 * Owns one client connection to the sound server: a threaded main loop, its context and a 100 ms
 * timer that signals the loop. Ensure builds or rebuilds the connection and blocks until it is
 * ready; Wait blocks on one server operation and must run with the loop locked, as must the sink
 * helpers built on it. StartOnIdleSink, MonitorToCatchUp and CatchUpMonitor restart a sink by
 * suspending and resuming it before a new stream uses it.
 */
#include "PulseConnection.h"

#include <utility>

namespace arl::audio {

PulseConnection::PulseConnection(std::string clientName) : clientName_(std::move(clientName)) {}

PulseConnection::~PulseConnection() { TearDown(); }

namespace {
// Wakes every waiter now and then, so no wait depends on a single callback arriving.
void TickCallback(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* loop) {
  // The timer rearms itself 100 ms ahead each time, so a waiter whose callback never comes still
  // rechecks its state within about 100 ms.
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  timeval next{};
  pa_timeval_add(pa_gettimeofday(&next), 100 * PA_USEC_PER_MSEC);
  api->time_restart(event, &next);
}
}  // namespace

void PulseConnection::StateCallback(pa_context* /*context*/, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseConnection*>(self)->loop_, 0);
}

bool PulseConnection::Alive() const {
  return context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

void PulseConnection::TearDown() {
  if (loop_ == nullptr) return;
  // Callbacks and the timer are removed under the lock so the loop thread cannot run them on freed
  // state; the loop is stopped only after unlocking, since stopping waits for the loop thread.
  pa_threaded_mainloop_lock(loop_);
  if (context_ != nullptr) {
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
  }
  if (tick_ != nullptr) {
    pa_threaded_mainloop_get_api(loop_)->time_free(tick_);
    tick_ = nullptr;
  }
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
  loop_ = nullptr;
}

bool PulseConnection::Ensure() {
  // A connection that is still ready is reused; one that has failed is torn down and rebuilt from
  // scratch.
  if (loop_ != nullptr) {
    pa_threaded_mainloop_lock(loop_);
    const bool ready = Alive();
    pa_threaded_mainloop_unlock(loop_);
    if (ready) return true;
    TearDown();
  }
  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) return false;
  pa_threaded_mainloop_set_name(loop_, "arl-pulse");
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), clientName_.c_str());
  if (context_ == nullptr) {
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
    return false;
  }
  pa_context_set_state_callback(context_, &PulseConnection::StateCallback, this);
  {
    timeval first{};
    pa_timeval_add(pa_gettimeofday(&first), 100 * PA_USEC_PER_MSEC);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    // The timer is made before the loop starts, so its first tick comes 100 ms after setup.
    tick_ = api->time_new(api, &first, &TickCallback, loop_);
  }
  if (pa_threaded_mainloop_start(loop_) < 0) {
    TearDown();
    return false;
  }
  pa_threaded_mainloop_lock(loop_);
  // NOAUTOSPAWN: no server is started when none runs; the context then fails and Ensure returns
  // false.
  bool ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
  while (ok) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) break;
    if (!PA_CONTEXT_IS_GOOD(state)) {
      ok = false;
      break;
    }
    // Each state change signals through StateCallback; the wait ends at READY or at any failed or
    // terminated state.
    pa_threaded_mainloop_wait(loop_);
  }
  pa_threaded_mainloop_unlock(loop_);
  if (!ok) TearDown();
  return ok;
}

namespace {
void OperationStateCallback(pa_operation* /*op*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}
}  // namespace

bool PulseConnection::Wait(pa_operation* op) {
  // A null operation, a request that could not be sent, counts as not done.
  if (op == nullptr) return false;
  pa_operation_set_state_callback(op, &OperationStateCallback, loop_);
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
    // A lost connection would never complete the operation, so it is cancelled and the wait ends.
    if (!Alive()) {
      pa_operation_cancel(op);
      break;
    }
    pa_threaded_mainloop_wait(loop_);
  }
  // True only when the operation completed; the success flag its callback receives is not
  // reported.
  const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
  pa_operation_unref(op);
  return done;
}

namespace {
struct SinkState {
  pa_threaded_mainloop* loop = nullptr;
  bool found = false;
  std::string name;
  std::string driver;
  pa_sink_state_t state = PA_SINK_INVALID_STATE;
  pa_sink_flags_t flags = PA_SINK_NOFLAGS;
  pa_usec_t configuredLatency = 0;
};

// Called once per match and once more with eol set; found stays false when nothing matched.
void SinkInfoCallback(pa_context* /*context*/, const pa_sink_info* info, int eol, void* userdata) {
  auto* sink = static_cast<SinkState*>(userdata);
  if (eol == 0 && info != nullptr) {
    sink->found = true;
    sink->name = info->name != nullptr ? info->name : "";
    sink->driver = info->driver != nullptr ? info->driver : "";
    sink->state = info->state;
    sink->flags = info->flags;
    sink->configuredLatency = info->configured_latency;
  }
  pa_threaded_mainloop_signal(sink->loop, 0);
}

struct MonitorOf {
  pa_threaded_mainloop* loop = nullptr;
  uint32_t sink = PA_INVALID_INDEX;
};

void SourceInfoCallback(pa_context* /*context*/, const pa_source_info* info, int eol, void* userdata) {
  auto* monitor = static_cast<MonitorOf*>(userdata);
  if (eol == 0 && info != nullptr) monitor->sink = info->monitor_of_sink;
  pa_threaded_mainloop_signal(monitor->loop, 0);
}

struct DefaultSource {
  pa_threaded_mainloop* loop = nullptr;
  std::string name;
};

void ServerInfoCallback(pa_context* /*context*/, const pa_server_info* info, void* userdata) {
  auto* source = static_cast<DefaultSource*>(userdata);
  if (info != nullptr && info->default_source_name != nullptr) source->name = info->default_source_name;
  pa_threaded_mainloop_signal(source->loop, 0);
}

void ContextSuccessCallback(pa_context* /*context*/, int /*success*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}
void StreamSuccessCallback(pa_stream* /*stream*/, int /*success*/, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}
}  // namespace

void PulseConnection::RestartSink(const std::string& name) {
  // Suspend, then resume; both results are ignored, so a sink that refuses stays as it was.
  Wait(pa_context_suspend_sink_by_name(context_, name.c_str(), 1, &ContextSuccessCallback, loop_));
  Wait(pa_context_suspend_sink_by_name(context_, name.c_str(), 0, &ContextSuccessCallback, loop_));
}

bool PulseConnection::StartOnIdleSink(pa_stream* stream) {
  const char* name = pa_stream_get_device_name(stream);
  if (name != nullptr) {
    SinkState sink;
    sink.loop = loop_;
    Wait(pa_context_get_sink_info_by_name(context_, name, &SinkInfoCallback, &sink));
    // A corked stream does not count as a user, so "idle" means nobody else plays or records it.
    if (sink.found && sink.state == PA_SINK_IDLE && (sink.flags & PA_SINK_HARDWARE) == 0) RestartSink(sink.name);
  }
  // The stream was connected corked; uncorking here starts it, and that request's completion is
  // the result.
  return Wait(pa_stream_cork(stream, 0, &StreamSuccessCallback, loop_));
}

std::string PulseConnection::MonitorToCatchUp(const std::string& source) {
  std::string name = source;
  // An empty source means the server's default source, resolved to its name first.
  if (name.empty()) {
    DefaultSource server;
    server.loop = loop_;
    Wait(pa_context_get_server_info(context_, &ServerInfoCallback, &server));
    name = server.name;
  }
  if (name.empty()) return {};
  MonitorOf monitor;
  monitor.loop = loop_;
  Wait(pa_context_get_source_info_by_name(context_, name.c_str(), &SourceInfoCallback, &monitor));
  // A source that is not a monitor, or was not found, needs no restart.
  if (monitor.sink == PA_INVALID_INDEX) return {};
  SinkState sink;
  sink.loop = loop_;
  Wait(pa_context_get_sink_info_by_index(context_, monitor.sink, &SinkInfoCallback, &sink));
  // Only a sink that runs in long blocks (0: nobody asked for less, so the longest) keeps a new
  // reader waiting.
  constexpr pa_usec_t kLongBlock = 100 * PA_USEC_PER_MSEC;
  // E.g. a null sink configured at 2 s qualifies and one at 50 ms does not; hardware sinks never
  // do.
  const bool longBlocks = sink.configuredLatency == 0 || sink.configuredLatency > kLongBlock;
  if (!sink.found || (sink.flags & PA_SINK_HARDWARE) != 0 || sink.driver.find("null-sink") == std::string::npos ||
      !longBlocks)
    return {};
  return sink.name;
}

void PulseConnection::CatchUpMonitor(const std::string& sink) {
  if (!sink.empty()) RestartSink(sink);
}

}  // namespace arl::audio
