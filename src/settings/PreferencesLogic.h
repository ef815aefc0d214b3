// The preferences behind TPreferencesForm: the temporary-files folder (a change takes effect at
// the next start), the always-test-levels switch and the recording and playback devices. Kept
// in the "Settings" group; every message goes through the prompt seam. The form only mirrors
// the state below (edit text, check box, the two combo box selections).
#pragma once

#include <string>
#include <vector>

#include "SettingsEngine.h"

namespace arl {

struct TDeviceStruct {
  int index = -1;
  std::string name;
};
using TInputDeviceStruct = TDeviceStruct;
using TOutputDeviceStruct = TDeviceStruct;

class PreferencesLogic {
 public:
  explicit PreferencesLogic(SettingsEngine& engine) : engine_(engine) {}

  // Start-up: read the settings, check the folder, hand it to the engine, list the devices.
  void Create() {
    ReadSettings();
    PrepareDevices();
  }
  // The two halves of Create, in this order: the settings and the folder (the program needs
  // its work folder at once) ...
  void ReadSettings();
  // ... and the device lists and the engine's devices, from the sound server (the program asks
  // for them once its window is up, before its mixer starts). Once; later calls do nothing.
  void PrepareDevices();
  // Exit: write the settings back.
  void Destroy();

  // The dialog's controls.
  std::string tempPathEdit;
  bool testLevelsCheck = true;
  int inputSelection = -1;   // position in inputDevices()
  int outputSelection = -1;  // position in outputDevices()
  const std::vector<TInputDeviceStruct>& inputDevices() const { return inputs_; }
  const std::vector<TOutputDeviceStruct>& outputDevices() const { return outputs_; }

  void DefaultTempPathClicked();
  // True when the dialog closes with OK; false keeps it open.
  bool OkClicked();
  // Cancel, or the dialog closed any other way.
  void CancelClicked();

  std::string GetTempFolder();
  bool GetAlwaysTestLevels() const { return testLevels_; }
  int GetInputDeviceIndex();
  int GetOutputDeviceIndex();

 private:
  void ListDevices(bool input);
  void SelectStored(bool input);
  std::string EffectiveFolder() const { return pending_.empty() ? current_ : pending_; }

  SettingsEngine& engine_;
  std::string current_;
  std::string pending_;
  bool testLevels_ = true;
  int inputIndex_ = -1;
  int outputIndex_ = -1;
  bool devicesPrepared_ = false;
  std::vector<TInputDeviceStruct> inputs_;
  std::vector<TOutputDeviceStruct> outputs_;
};

// "folder" with the trailing separator added when missing.
std::string WithTrailingSeparator(const std::string& folder);

}  // namespace arl
