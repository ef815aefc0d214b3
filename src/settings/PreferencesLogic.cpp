/*
 * Holds the preference state behind the Preferences dialog and moves it between the settings
 * store, the audio engine and the dialog's control fields. ReadSettings loads the stored values,
 * falls back to the system temporary folder when the stored one is empty or not a directory, and
 * hands that folder to the engine. PrepareDevices then lists both device kinds once and maps the
 * stored engine indices to list positions. OkClicked commits the control fields, CancelClicked
 * resets them from the committed values, and Destroy writes those values back. A changed folder is
 * kept in pending_ rather than current_, so it reaches the engine only through the next start's
 * ReadSettings.
 */
#include "PreferencesLogic.h"

#include <filesystem>
#include <system_error>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "TempFiles.h"

namespace arl {
namespace {

// Key names in the Settings group; Destroy writes under these names and ReadSettings reads them
// back.
constexpr const char* kTempPath = "Temp Path";
constexpr const char* kAlwaysTestLevels = "Always Test Levels";
constexpr const char* kLastInput = "Last Input Device Selected";
constexpr const char* kLastOutput = "Last Output Device Selected";

constexpr int kMsgInvalidTempLocation = 180;
constexpr int kMsgNoRecordingDevice = 192;
constexpr int kMsgNoPlaybackDevice = 194;
constexpr int kMsgRestartForTempPath = 421;
constexpr int kMsgTempFolderMissing = 441;

// An empty string counts as no folder. The error_code overload reports failures through ec instead
// of throwing, so an unreadable or absent path also counts as no folder.
bool FolderExists(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec);
}

// Two spellings of one folder (with or without the trailing separator) compare equal.
bool SameFolder(const std::string& a, const std::string& b) { return WithTrailingSeparator(a) == WithTrailingSeparator(b); }

// 0 is success and shows nothing; any other engine code is turned into a message through
// EngineCodeToMessage.
void ShowEngineError(int code) {
  if (code != 0) ShowErrorMessage(EngineCodeToMessage(code));
}

// Keeps stored indices within -1..2147483647. Anything outside that range, such as -7 or
// 4294967296, becomes -1, the default-device marker.
int ToInt(int64_t value) {
  return value < -1 || value > 0x7FFFFFFF ? -1 : static_cast<int>(value);
}

}  // namespace

// An empty folder stays empty rather than becoming '/'. For example, '/tmp' becomes '/tmp/' and
// '/tmp/' is returned unchanged.
std::string WithTrailingSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

// Clearing devicesPrepared_ lets a following PrepareDevices map the freshly read indices again.
void PreferencesLogic::ReadSettings() {
  devicesPrepared_ = false;
  inputIndex_ = outputIndex_ = -1;
  std::string folder;
  {
    SettingsStore store(kGroupSettings);
    if (store.openResult() != 0) {
      ShowErrorMessage(store.openResult());
    } else {
      folder = store.ReadString(kTempPath, std::string());
      testLevels_ = store.ReadBool(kAlwaysTestLevels, true);
      inputIndex_ = ToInt(store.ReadInt(kLastInput, -1));
      outputIndex_ = ToInt(store.ReadInt(kLastOutput, -1));
    }
  }
  const std::string system = WithTrailingSeparator(SystemTempFolder());
  if (folder.empty()) folder = system;
  // A missing folder is reported with the system folder named, and the system folder is used
  // anyway. This includes the system folder itself when that is what ended up in folder.
  if (!FolderExists(folder)) {
    ShowErrorMessage(kMsgTempFolderMissing, {std::string(kProductName), system});
    folder = system;
  }
  // At start-up the folder in use and the folder to store are the same, so nothing is pending.
  current_ = folder;
  pending_.clear();
  // This is the only call that gives the engine a folder; folders chosen later wait for the next
  // start.
  ShowEngineError(engine_.SetTempPath(current_));
  tempPathEdit = current_;
  testLevelsCheck = testLevels_;
}

void PreferencesLogic::PrepareDevices() {
  if (devicesPrepared_) return;
  devicesPrepared_ = true;
  ListDevices(true);
  ListDevices(false);
  // Positions can only be mapped once both lists exist.
  SelectStored(true);
  SelectStored(false);
}

void PreferencesLogic::ListDevices(bool input) {
  // Positions 0..count-1 carry engine indices equal to their position. The default entry (index
  // -1) is appended last, so with no devices the list holds only that entry.
  std::vector<TDeviceStruct>& list = input ? inputs_ : outputs_;
  list.clear();
  const int count = engine_.DeviceCount(input);
  for (int i = 0; i < count; ++i) {
    std::string name;
    // A device whose description fails is still listed, so positions keep matching engine indices.
    if (engine_.DeviceDescription(input, i, name) != 0) name = "Unknown Device";
    list.push_back({i, name});
  }
  list.push_back({-1, input ? "Default Recording Device" : "Default Playback Device"});
  ShowEngineError(engine_.SelectDevice(input, input ? inputIndex_ : outputIndex_));
  if (count <= 0) ShowErrorMessage(input ? kMsgNoRecordingDevice : kMsgNoPlaybackDevice);
}

void PreferencesLogic::SelectStored(bool input) {
  const std::vector<TDeviceStruct>& list = input ? inputs_ : outputs_;
  int& stored = input ? inputIndex_ : outputIndex_;
  int& selection = input ? inputSelection : outputSelection;
  selection = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].index == stored) selection = static_cast<int>(i);
  }
  // Example: stored 5 with a list of indices [0, 1, -1] finds no match. The stored index becomes
  // -1 and the selection becomes 2, and Destroy later writes -1.
  if (selection < 0) {
    // A device that is gone: the default entry (the last one) stands in, and is what is stored.
    stored = -1;
    selection = static_cast<int>(list.size()) - 1;
  }
}

// Writes the committed values. The folder written is EffectiveFolder, so a pending folder is what
// the next start reads. If the store fails to open, nothing is written.
void PreferencesLogic::Destroy() {
  SettingsStore store(kGroupSettings);
  if (store.openResult() != 0) {
    ShowErrorMessage(store.openResult());
    return;
  }
  store.WriteString(kTempPath, EffectiveFolder());
  store.WriteBool(kAlwaysTestLevels, testLevels_);
  store.WriteInt(kLastInput, inputIndex_);
  store.WriteInt(kLastOutput, outputIndex_);
}

void PreferencesLogic::DefaultTempPathClicked() { tempPathEdit = WithTrailingSeparator(SystemTempFolder()); }

// When the folder check fails, nothing is committed and the dialog stays open.
bool PreferencesLogic::OkClicked() {
  if (!FolderExists(tempPathEdit)) {
    ShowErrorMessage(kMsgInvalidTempLocation);
    return false;
  }
  testLevels_ = testLevelsCheck;
  // Normalising here makes the comparisons below and the stored text use the trailing-separator
  // form.
  tempPathEdit = WithTrailingSeparator(tempPathEdit);
  // The engine keeps the folder it was given at start-up; a new one is used from the next start.
  if (!SameFolder(tempPathEdit, EffectiveFolder())) {
    // Example: with current_ '/tmp/', choosing '/data/' sets pending_ to '/data/' and shows the
    // message. A second OK with '/data/' equals EffectiveFolder and shows nothing. Going back to
    // '/tmp/' clears pending_ and shows the message again.
    pending_ = SameFolder(tempPathEdit, current_) ? std::string() : tempPathEdit;
    AskMessage(kMsgRestartForTempPath, {}, PromptIcon::Information, PromptButtons::Ok);
  }
  // The range check skips -1, which a combo box reports when nothing is selected.
  if (inputSelection >= 0 && inputSelection < static_cast<int>(inputs_.size())) {
    inputIndex_ = inputs_[static_cast<std::size_t>(inputSelection)].index;
    ShowEngineError(engine_.SelectDevice(true, inputIndex_));
  }
  if (outputSelection >= 0 && outputSelection < static_cast<int>(outputs_.size())) {
    outputIndex_ = outputs_[static_cast<std::size_t>(outputSelection)].index;
    ShowEngineError(engine_.SelectDevice(false, outputIndex_));
  }
  return true;
}

// Positions are recomputed from the committed engine indices, which discards unconfirmed box
// changes.
void PreferencesLogic::CancelClicked() {
  tempPathEdit = EffectiveFolder();
  testLevelsCheck = testLevels_;
  SelectStored(true);
  SelectStored(false);
}

// If the edit text is no longer an existing folder, the system folder replaces both it and
// current_ and any pending folder is dropped. The engine is not told.
std::string PreferencesLogic::GetTempFolder() {
  if (!FolderExists(tempPathEdit)) {
    tempPathEdit = WithTrailingSeparator(SystemTempFolder());
    current_ = tempPathEdit;
    pending_.clear();
  }
  return EffectiveFolder();
}

// -1 stands for the default entry. In that case the engine's preferred index is returned, or -1
// when the engine reports an error.
int PreferencesLogic::GetInputDeviceIndex() {
  if (inputIndex_ != -1) return inputIndex_;
  int preferred = -1;
  return engine_.PreferredDevice(true, preferred) == 0 ? preferred : -1;
}

int PreferencesLogic::GetOutputDeviceIndex() {
  if (outputIndex_ != -1) return outputIndex_;
  int preferred = -1;
  return engine_.PreferredDevice(false, preferred) == 0 ? preferred : -1;
}

}  // namespace arl
