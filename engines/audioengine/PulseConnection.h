// One client connection to the sound server: a threaded main loop and a context. Every call
// that touches the context runs with the loop locked (PulseLock); callbacks signal the loop so
// waiting threads wake when an operation ends or the server goes away.
#pragma once

#include <pulse/pulseaudio.h>

#include <string>

namespace arl::audio {

class PulseConnection {
 public:
  explicit PulseConnection(std::string clientName);
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  // Connects, or reconnects after the server went away. False when no server answers. Must not
  // be called with the loop locked.
  bool Ensure();
  // Context is ready (call with the loop locked, or accept a racy answer).
  bool Alive() const;

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }

  // Waits (loop locked) until `op` is done or the connection dies; unrefs it. False when the
  // operation did not complete.
  bool Wait(pa_operation* op);

  // Loop locked; `stream` is a playback stream connected corked. A sink without hardware timing
  // (a null or network sink) that nobody else uses renders ahead in blocks of up to seconds and
  // would take a new stream's first sound only at the end of the block it is in: when nothing
  // else plays on it, it is suspended and resumed, which restarts its clock at once. Then the
  // stream is uncorked. False when the stream could not be uncorked.
  bool StartOnIdleSink(pa_stream* stream);
  // Loop locked, before a recording stream connects to `source` (empty: the default source). A
  // null sink renders ahead of the clock, at the latency its busiest client allows, and hands
  // each block to its monitor as it renders it: a new reader of the monitor of a sink running in
  // long blocks would get nothing until the block in progress ends (up to seconds). Returns the
  // name of such a sink, else "".
  std::string MonitorToCatchUp(const std::string& source);
  // Loop locked, once the recording stream is ready: restarts that sink's clock (the stream's
  // shorter latency then counts at once), so data flows from the start.
  void CatchUpMonitor(const std::string& sink);

 private:
  void TearDown();
  void RestartSink(const std::string& name);
  static void StateCallback(pa_context* context, void* self);

  std::string clientName_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_time_event* tick_ = nullptr;
};

// Holds the loop's lock for a scope.
class PulseLock {
 public:
  explicit PulseLock(const PulseConnection& connection) : loop_(connection.loop()) {
    if (loop_ != nullptr) pa_threaded_mainloop_lock(loop_);
  }
  ~PulseLock() {
    if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
  }
  PulseLock(const PulseLock&) = delete;
  PulseLock& operator=(const PulseLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

}  // namespace arl::audio
