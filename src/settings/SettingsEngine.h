// What the settings dialogs ask of the audio engine, as an interface so their logic can be tested
// without a sound server. EngineSettingsBackend forwards to the real engine.
#pragma once

#include <cstdint>
#include <string>

namespace arl {

class SettingsEngine {
 public:
  virtual ~SettingsEngine() = default;
  virtual int SetTempPath(const std::string& folder) = 0;
  virtual int DeviceCount(bool input) = 0;
  // 0 and the description, or an engine code.
  virtual int DeviceDescription(bool input, int index, std::string& text) = 0;
  virtual int SelectDevice(bool input, int index) = 0;
  virtual int PreferredDevice(bool input, int& index) = 0;
  // Whether recording device `device` (-1: default) records the format directly.
  virtual bool SupportsInputFormat(int device, uint32_t rate, int bits, int channels) = 0;
};

// The audio engine itself.
class EngineSettingsBackend final : public SettingsEngine {
 public:
  int SetTempPath(const std::string& folder) override;
  int DeviceCount(bool input) override;
  int DeviceDescription(bool input, int index, std::string& text) override;
  int SelectDevice(bool input, int index) override;
  int PreferredDevice(bool input, int& index) override;
  bool SupportsInputFormat(int device, uint32_t rate, int bits, int channels) override;
};

}  // namespace arl
