/*
 * Asks the sound server for sink information and sink control through a threaded mainloop that the
 * caller holds locked. Each request passes a callback that fills a struct on the caller's stack
 * and signals the mainloop. The caller sleeps in pa_threaded_mainloop_wait, which releases the
 * lock while it sleeps, until the operation ends or the context stops being good.
 * SinkNameForDevice lists the named sinks, sorts them by index and picks the n-th one.
 * StartOnIdleSink reads the state of the stream's sink, may suspend and resume it, and then
 * uncorks the stream.
 */
#include "PulseSinks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <pulse/introspect.h>
#include <pulse/operation.h>

namespace wmastream {
namespace {

// Filled by OnSink over many callbacks. done turns true only on the end-of-list call, so a listing
// that is cancelled or cut short leaves it false.
struct SinkList {
  pa_threaded_mainloop* mainloop = nullptr;
  std::vector<std::pair<uint32_t, std::string>> sinks;
  bool done = false;
};

// Called once for each sink and then once with eol set; only that last call wakes the waiter.
// Sinks without a name are skipped, so device numbers count only named sinks.
void OnSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* list = static_cast<SinkList*>(userdata);
  if (eol != 0 || info == nullptr) {
    list->done = true;
    pa_threaded_mainloop_signal(list->mainloop, 0);
    return;
  }
  if (info->name != nullptr) list->sinks.emplace_back(info->index, info->name);
}

struct SinkState {
  pa_threaded_mainloop* mainloop = nullptr;
  bool found = false;
  pa_sink_state_t state = PA_SINK_INVALID_STATE;
  pa_sink_flags_t flags = PA_SINK_NOFLAGS;
};

// Signals on every call, the final eol call included, so the waiter always wakes; found stays
// false when no sink has that name.
void OnSinkState(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* sink = static_cast<SinkState*>(userdata);
  if (eol == 0 && info != nullptr) {
    sink->found = true;
    sink->state = info->state;
    sink->flags = info->flags;
  }
  pa_threaded_mainloop_signal(sink->mainloop, 0);
}

// Completion callbacks that ignore the success flag; Finish judges the outcome from the operation
// state alone.
void OnContextDone(pa_context*, int, void* mainloop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}
void OnStreamDone(pa_stream*, int, void* mainloop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}

// Waits for `op` (mainloop locked) while the context lives; false unless it completed.
bool Finish(pa_threaded_mainloop* mainloop, pa_context* context, pa_operation* op) {
  // A null operation means the request could not be issued.
  if (op == nullptr) return false;
  // The context check lets a lost connection end the wait instead of leaving it to the operation
  // alone.
  while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
    pa_threaded_mainloop_wait(mainloop);
  }
  // Cancelling a still-running operation keeps its callback from writing into a stack struct after
  // this function returns.
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
  pa_operation_unref(op);
  return done;
}

}  // namespace

bool StartOnIdleSink(pa_threaded_mainloop* mainloop, pa_context* context, pa_stream* stream) {
  const char* device = pa_stream_get_device_name(stream);
  if (device != nullptr) {
    const std::string name = device;
    SinkState sink;
    sink.mainloop = mainloop;
    // The result is ignored: if the lookup fails, found stays false and the sink is left alone.
    Finish(mainloop, context, pa_context_get_sink_info_by_name(context, name.c_str(), OnSinkState, &sink));
    // A corked stream does not count as a user, so "idle" means nobody else plays or records it.
    if (sink.found && sink.state == PA_SINK_IDLE && (sink.flags & PA_SINK_HARDWARE) == 0) {
      // The suspend has to finish before the resume is sent; the pair restarts the sink's clock.
      Finish(mainloop, context, pa_context_suspend_sink_by_name(context, name.c_str(), 1, OnContextDone, mainloop));
      Finish(mainloop, context, pa_context_suspend_sink_by_name(context, name.c_str(), 0, OnContextDone, mainloop));
    }
  }
  // The stream is uncorked whether or not the sink was touched, and only this step decides the
  // return value.
  return Finish(mainloop, context, pa_stream_cork(stream, 0, OnStreamDone, mainloop));
}

std::string SinkNameForDevice(pa_threaded_mainloop* mainloop, pa_context* context, uint32_t device,
                              const bool& giveUp) {
  SinkList list;
  list.mainloop = mainloop;
  pa_operation* op = pa_context_get_sink_info_list(context, OnSink, &list);
  if (op == nullptr) return {};
  // The same wait as Finish, with two extra stops: the end of the list, and giveUp, which is read
  // again after every wake.
  while (!list.done && !giveUp && pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
    pa_threaded_mainloop_wait(mainloop);
  }
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  pa_operation_unref(op);
  // A list that did not reach its end gives "" rather than a numbering built from part of the
  // list.
  if (!list.done) return {};
  // Pairs sort by index first. For example, sinks with indices 5, 2 and 9 become 2, 5, 9, so
  // device 1 names the sink with index 5.
  std::sort(list.sinks.begin(), list.sinks.end());
  if (device >= list.sinks.size()) return {};
  return list.sinks[device].second;
}

}  // namespace wmastream
