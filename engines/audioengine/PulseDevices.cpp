/*
 * Reads the server's sinks, sources and defaults into a PulseSnapshot, then picks recording lines
 * from it. ReadSnapshot runs three queries in turn under the loop lock, each through
 * PulseConnection::Wait. Their callbacks fill the snapshot through a Collect and signal the loop
 * so that Wait can return. Devices are then sorted by server index and the lines rebuilt, so every
 * position the finders return refers to that one snapshot.
 */
#include "PulseDevices.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace arl::audio {
namespace {

// The callbacks' user data: the loop to signal and the snapshot to fill.
struct Collect {
  PulseConnection* connection;
  PulseSnapshot* snapshot;
};

// Serves both sink and source info; a missing description falls back to the name.
template <typename Info>
PulseDevice FromInfo(const Info* info) {
  PulseDevice device;
  device.index = info->index;
  device.name = info->name != nullptr ? info->name : "";
  device.description = info->description != nullptr ? info->description : device.name;
  device.channels = info->channel_map.channels;
  device.channelMap = info->channel_map;
  device.volume = info->volume;
  device.mute = info->mute != 0;
  device.sampleRate = info->sample_spec.rate;
  for (uint32_t i = 0; i < info->n_ports; ++i) {
    const auto* port = info->ports[i];
    if (port == nullptr) continue;
    device.ports.push_back({port->name != nullptr ? port->name : "",
                            port->description != nullptr ? port->description : ""});
  }
  if (info->active_port != nullptr && info->active_port->name != nullptr) device.activePort = info->active_port->name;
  return device;
}

// Called once per sink and a last time with eol nonzero; each call signals, so the thread waiting
// on the operation rechecks it.
void SinkCallback(pa_context*, const pa_sink_info* info, int eol, void* data) {
  auto* c = static_cast<Collect*>(data);
  if (eol == 0 && info != nullptr) c->snapshot->sinks.push_back(FromInfo(info));
  pa_threaded_mainloop_signal(c->connection->loop(), 0);
}

void SourceCallback(pa_context*, const pa_source_info* info, int eol, void* data) {
  auto* c = static_cast<Collect*>(data);
  if (eol == 0 && info != nullptr) {
    PulseDevice device = FromInfo(info);
    device.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    device.monitorOf = info->monitor_of_sink;
    c->snapshot->sources.push_back(std::move(device));
  }
  pa_threaded_mainloop_signal(c->connection->loop(), 0);
}

void ServerCallback(pa_context*, const pa_server_info* info, void* data) {
  auto* c = static_cast<Collect*>(data);
  if (info != nullptr) {
    c->snapshot->defaultSink = info->default_sink_name != nullptr ? info->default_sink_name : "";
    c->snapshot->defaultSource = info->default_source_name != nullptr ? info->default_source_name : "";
  }
  pa_threaded_mainloop_signal(c->connection->loop(), 0);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// A null buffer or size 0 writes nothing. Example: "aé" (61 C3 A9) into 3 bytes: n starts at 2,
// byte 2 is a continuation byte, so n backs up to 1 and "a" is copied.
void CopyName(const std::string& text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  std::size_t n = std::min(text.size(), size - 1);
  // Never cut a UTF-8 sequence in half.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// A source with two or more ports gives one line per port, named by its description or else its
// name; any other source gives one whole-source line. The 65-byte buffers cut names to 64 bytes.
std::vector<RecordLine> BuildRecordLines(const std::vector<PulseDevice>& sources) {
  std::vector<RecordLine> lines;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const PulseDevice& source = sources[i];
    if (source.ports.size() >= 2) {
      for (const PulsePort& port : source.ports) {
        char name[65];
        CopyName(port.description.empty() ? port.name : port.description, name, sizeof name);
        lines.push_back({i, port.name, name});
      }
    } else {
      char name[65];
      CopyName(source.description, name, sizeof name);
      lines.push_back({i, std::string(), name});
    }
  }
  return lines;
}

// The snapshot is cleared first, so a failure leaves it empty; Ensure runs before the lock, as it
// must.
bool ReadSnapshot(PulseConnection& connection, PulseSnapshot& snapshot) {
  snapshot = PulseSnapshot{};
  if (!connection.Ensure()) return false;
  Collect collect{&connection, &snapshot};
  bool ok = true;
  {
    PulseLock lock(connection);
    ok = connection.Wait(pa_context_get_server_info(connection.context(), &ServerCallback, &collect)) &&
         connection.Wait(pa_context_get_sink_info_list(connection.context(), &SinkCallback, &collect)) &&
         connection.Wait(pa_context_get_source_info_list(connection.context(), &SourceCallback, &collect));
  }
  if (!ok) return false;
  // Lines store positions in the source list, so they are built only after sorting.
  auto byIndex = [](const PulseDevice& a, const PulseDevice& b) { return a.index < b.index; };
  std::sort(snapshot.sinks.begin(), snapshot.sinks.end(), byIndex);
  std::sort(snapshot.sources.begin(), snapshot.sources.end(), byIndex);
  snapshot.lines = BuildRecordLines(snapshot.sources);
  return true;
}

int FindDevice(const std::vector<PulseDevice>& devices, const std::string& name) {
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (devices[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Only the default source's lines count: a whole-source line matches at once, a port line only for
// the active port.
int SelectedLine(const PulseSnapshot& snapshot) {
  const int source = FindDevice(snapshot.sources, snapshot.defaultSource);
  if (source < 0) return -1;
  for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
    const RecordLine& line = snapshot.lines[i];
    if (line.device != static_cast<std::size_t>(source)) continue;
    if (line.port.empty() || line.port == snapshot.sources[line.device].activePort) return static_cast<int>(i);
  }
  return -1;
}

int MicrophoneLine(const PulseSnapshot& snapshot) {
  if (snapshot.lines.empty()) return -1;
  for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
    const RecordLine& line = snapshot.lines[i];
    if (snapshot.sources[line.device].isMonitor) continue;
    // Name and port are lowercased, so "Microphone" matches as well.
    const std::string text = Lower(line.name + " " + line.port);
    if (text.find("mic") != std::string::npos) return static_cast<int>(i);
  }
  const int selected = SelectedLine(snapshot);
  if (selected >= 0 && !snapshot.sources[snapshot.lines[selected].device].isMonitor) return selected;
  for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
    if (!snapshot.sources[snapshot.lines[i].device].isMonitor) return static_cast<int>(i);
  }
  // Every line is a monitor here, so the first is taken.
  return 0;
}

int CdLine(const PulseSnapshot& snapshot, const std::string& cdSink) {
  for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
    const std::string& name = snapshot.lines[i].name;
    // rfind at position 0 is a prefix test; both tests are case-sensitive.
    if (name.rfind("CD", 0) == 0 || name.find(" CD") != std::string::npos) return static_cast<int>(i);
  }
  const int sink = FindDevice(snapshot.sinks, cdSink.empty() ? snapshot.defaultSink : cdSink);
  if (sink < 0) return -1;
  // The monitor is matched by the sink's server index, which monitorOf holds, not by its position.
  const uint32_t sinkIndex = snapshot.sinks[static_cast<std::size_t>(sink)].index;
  for (std::size_t i = 0; i < snapshot.lines.size(); ++i) {
    if (snapshot.sources[snapshot.lines[i].device].monitorOf == sinkIndex) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace arl::audio
