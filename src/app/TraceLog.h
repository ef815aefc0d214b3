// A line log of what the shell did with handed-over command lines, for the program's own
// process-level tests. Off unless the environment variable ARL_TRACE_LOG names a file; then
// each line is appended to it and flushed at once.
#pragma once

#include <string>

namespace arl {

bool TraceEnabled();
void Trace(const std::string& line);

}  // namespace arl
