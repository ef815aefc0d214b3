#include "PulseSinks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <pulse/introspect.h>
#include <pulse/operation.h>

namespace wmastream {
namespace {

struct SinkList {
  pa_threaded_mainloop* mainloop = nullptr;
  std::vector<std::pair<uint32_t, std::string>> sinks;
  bool done = false;
};

void OnSink(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* list = static_cast<SinkList*>(userdata);
  if (eol != 0 || info == nullptr) {
    list->done = true;
    pa_threaded_mainloop_signal(list->mainloop, 0);
    return;
  }
  if (info->name != nullptr) list->sinks.emplace_back(info->index, info->name);
}

}  // namespace

std::string SinkNameForDevice(pa_threaded_mainloop* mainloop, pa_context* context, uint32_t device,
                              const bool& giveUp) {
  SinkList list;
  list.mainloop = mainloop;
  pa_operation* op = pa_context_get_sink_info_list(context, OnSink, &list);
  if (op == nullptr) return {};
  while (!list.done && !giveUp && pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
         PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
    pa_threaded_mainloop_wait(mainloop);
  }
  if (pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_operation_cancel(op);
  pa_operation_unref(op);
  if (!list.done) return {};
  std::sort(list.sinks.begin(), list.sinks.end());
  if (device >= list.sinks.size()) return {};
  return list.sinks[device].second;
}

}  // namespace wmastream
