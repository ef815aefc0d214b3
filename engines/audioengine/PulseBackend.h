// The sound-server backend: devices are the server's sinks and sources, each stream has its own
// client connection so a stream that dies with the server never takes the others with it.
#pragma once

#include <mutex>

#include "AudioBackend.h"
#include "PulseConnection.h"

namespace arl::audio {

class PulseBackend final : public AudioBackend {
 public:
  PulseBackend();
  bool Outputs(DeviceList& list) override;
  bool Inputs(DeviceList& list) override;
  bool LineInputs(std::vector<std::string>& inputNames) override;
  std::unique_ptr<OutputStream> OpenOutput(const std::string& device, const PcmSpec& spec) override;
  std::unique_ptr<InputStream> OpenInput(const std::string& device, const PcmSpec& spec) override;
  bool SupportsInputFormat(const std::string& device, const PcmSpec& spec) override;

 private:
  std::mutex mutex_;
  PulseConnection queries_;
};

// The server's sample spec and channel map for a PCM spec; false when the server cannot take it.
bool ToPulseSpec(const PcmSpec& spec, pa_sample_spec& ss, pa_channel_map& map);

}  // namespace arl::audio
