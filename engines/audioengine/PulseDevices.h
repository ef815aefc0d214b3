// The server's playback and recording devices and the recording lines the mixers offer, read in
// one snapshot. Indexes are positions in these lists (devices ordered by the server's index).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PulseConnection.h"

namespace arl::audio {

struct PulsePort {
  std::string name;
  std::string description;
};

struct PulseDevice {
  uint32_t index = 0;        // the server's index
  std::string name;          // the server's name (used to open streams)
  std::string description;   // as the desktop shows it
  bool isMonitor = false;
  uint32_t monitorOf = PA_INVALID_INDEX;  // a monitor: the server index of the sink it listens to
  uint8_t channels = 0;
  pa_channel_map channelMap{};
  pa_cvolume volume{};
  bool mute = false;
  uint32_t sampleRate = 0;
  std::vector<PulsePort> ports;
  std::string activePort;
};

// One recording line: a source, or one port of a source that has several.
struct RecordLine {
  std::size_t device = 0;    // index into the source list
  std::string port;          // empty: the source as a whole
  std::string name;          // shown to the user (at most 64 bytes)
};

struct PulseSnapshot {
  std::vector<PulseDevice> sinks;
  std::vector<PulseDevice> sources;
  std::string defaultSink;
  std::string defaultSource;
  std::vector<RecordLine> lines;
};

// Reads everything with the loop NOT locked; false when the server cannot be asked.
bool ReadSnapshot(PulseConnection& connection, PulseSnapshot& snapshot);

// The recording lines of a snapshot's sources (filled by ReadSnapshot).
std::vector<RecordLine> BuildRecordLines(const std::vector<PulseDevice>& sources);

// Position of the device named `name`, or -1.
int FindDevice(const std::vector<PulseDevice>& devices, const std::string& name);
// The line that is recorded now: the default source and, for a port line, its active port.
int SelectedLine(const PulseSnapshot& snapshot);
// The line of the microphone: a port or source named like one, else the default source when it
// is not a monitor, else the first line that is no monitor, else 0; -1 without lines.
int MicrophoneLine(const PulseSnapshot& snapshot);
// The CD line: the first line whose name begins with "CD" (or contains " CD"), an input a drive
// is wired to; else the monitor of `cdSink` (the sink CD playback goes to, empty: the default
// sink), which carries the sound of a CD played through the server; -1 when neither exists.
int CdLine(const PulseSnapshot& snapshot, const std::string& cdSink = std::string());

// Copies `text` into a buffer of `size` bytes, cut at a character boundary and terminated.
void CopyName(const std::string& text, char* buffer, std::size_t size);

}  // namespace arl::audio
