// PulseSinks: maps the caller's playback device numbers onto the sound server's sinks, and starts
// a stream on a sink that idles.
#pragma once

#include <cstdint>
#include <string>

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace wmastream {

// Name of the sink with number `device` in the server's sink list (ordered by sink index), or ""
// when there is no such sink or the list could not be read. Called with the mainloop locked and
// the context ready; gives up once `giveUp` turns true.
std::string SinkNameForDevice(pa_threaded_mainloop* mainloop, pa_context* context, uint32_t device,
                              const bool& giveUp);

// Mainloop locked; `stream` is a playback stream connected corked. A sink without hardware timing
// (a null or network sink) that nobody else uses renders ahead in blocks of up to seconds and
// would take a new stream's first sound only at the end of the block it is in: when nothing else
// plays on it, it is suspended and resumed, which restarts its clock at once. Then the stream is
// uncorked. False when it could not be uncorked.
bool StartOnIdleSink(pa_threaded_mainloop* mainloop, pa_context* context, pa_stream* stream);

}  // namespace wmastream
