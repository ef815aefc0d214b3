// Tables that turn the result codes of engines, controls and converters into message numbers.
// Each lookup returns the message number to show, or 0 when the code shows nothing.
#pragma once

#include <cstddef>

namespace arl {

struct CodeMapping {
  int code;
  int message;  // 0: the code shows nothing
};

struct CodeTable {
  const CodeMapping* entries;
  std::size_t count;
  int otherwise;  // message for every code not in the table (0: nothing)
};

// Looks `code` up in `table`; code 0 (success) always gives 0.
int MapCode(const CodeTable& table, int code);

// Audio engine codes → messages.
int EngineCodeToMessage(int code);
// Editor/analog mixer codes → messages.
int MixerCodeToMessage(int code);
// Waveform display and overview codes → messages.
int DisplayCodeToMessage(int code);

}  // namespace arl
