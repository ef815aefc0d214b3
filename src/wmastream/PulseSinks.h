// PulseSinks: maps the caller's playback device numbers onto the sound server's sinks.
#pragma once

#include <cstdint>
#include <string>

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

namespace wmastream {

// Name of the sink with number `device` in the server's sink list (ordered by sink index), or ""
// (the default sink) for WMA_DEFAULT_DEVICE and numbers beyond the last sink. Called with the
// mainloop locked and the context ready; gives up (default sink) once `giveUp` turns true.
std::string SinkNameForDevice(pa_threaded_mainloop* mainloop, pa_context* context, uint32_t device,
                              const bool& giveUp);

}  // namespace wmastream
