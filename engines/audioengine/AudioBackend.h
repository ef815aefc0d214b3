// The seam between the engine and the sound system: device lists, one blocking output stream per
// playback and one blocking input stream per recording. The server backend (PulseBackend) is the
// one in use; tests and other systems can install their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace arl::audio {

struct PcmSpec {
  uint32_t rate = 44100;
  uint16_t bits = 16;     // 8 (unsigned) or 16 (signed little-endian)
  uint16_t channels = 2;  // 1 or 2
  uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * (bits / 8u); }
};

struct DeviceList {
  std::vector<std::string> names;         // the system's names (what streams are opened on)
  std::vector<std::string> descriptions;  // what the user sees
  int preferred = -1;                     // the system's default device, -1 when none
};

enum class StreamStatus { Ok, Woken, Failed };

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  // Queues all of `bytes` (blocking while the device buffer is full). Woken: Wake() was called
  // and `written` tells how much went out; Failed: the device or the server went away.
  virtual StreamStatus Write(const uint8_t* data, std::size_t bytes, std::size_t& written) = 0;
  // Waits until everything queued has been heard (Woken / Failed as above).
  virtual StreamStatus Drain() = 0;
  virtual bool SetPaused(bool paused) = 0;
  // Drops everything queued and not yet heard.
  virtual bool Flush() = 0;
  // Frames heard since the stream started (the device's latency accounted for).
  virtual uint64_t HeardFrames() = 0;
  // Makes a blocked Write or Drain return Woken; callable from any thread.
  virtual void Wake() = 0;
};

class InputStream {
 public:
  virtual ~InputStream() = default;
  // Appends the next captured bytes to `out` (blocking until some arrive).
  virtual StreamStatus Read(std::vector<uint8_t>& out) = 0;
  // Appends what has arrived, without waiting (Ok with nothing appended when nothing has).
  virtual StreamStatus TryRead(std::vector<uint8_t>& out) = 0;
  // Bytes the source has captured up to now that have not been read yet (fresh from the server).
  virtual uint64_t PendingBytes() = 0;
  virtual void Wake() = 0;
  // Capture time of the newest data in microseconds since the stream started.
  virtual uint64_t CapturedMicroseconds() = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool Outputs(DeviceList& list) = 0;
  virtual bool Inputs(DeviceList& list) = 0;
  // Recording lines (the mixers' sources): for each line the name of the input it records.
  virtual bool LineInputs(std::vector<std::string>& inputNames) = 0;
  // `device` is a name from Outputs/Inputs; empty = the system's default.
  virtual std::unique_ptr<OutputStream> OpenOutput(const std::string& device, const PcmSpec& spec) = 0;
  virtual std::unique_ptr<InputStream> OpenInput(const std::string& device, const PcmSpec& spec) = 0;
  // Whether the input can deliver `spec` as it is (see the engine's header for the rule).
  virtual bool SupportsInputFormat(const std::string& device, const PcmSpec& spec) = 0;
};

// The backend in use (the server backend unless one was installed).
AudioBackend& Backend();
// Installs a backend; nullptr restores the server backend.
void SetBackend(std::unique_ptr<AudioBackend> backend);

}  // namespace arl::audio
