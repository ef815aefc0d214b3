/*
 * Chooses between the CD engine and the external burner, using the external burner when the engine
 * reports no CD writers. For the engine it runs the pre-check, starts the burn and follows it in
 * the progress dialog; for the external burner it runs the program on a playlist. The work folder
 * is state shared between SetBurnWorkFolder and the external burner path, read and written under a
 * mutex.
 */
#include "BurnWriting.h"

#include <mutex>

#include "BurnSpeed.h"
#include "CdEngine.h"
#include "CodeTables.h"
#include "ErrorMessage.h"
#include "ExternalBurner.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "TBurnProgressDialog.h"
#include "TOKBottomDlg.h"
#include "TempFiles.h"

namespace arl {

namespace {

std::mutex gFolderMutex;
std::string gWorkFolder;

// An empty folder, the state before SetBurnWorkFolder is called, falls back to the system's
// temporary folder.
std::string WorkFolder() {
  std::lock_guard lock(gFolderMutex);
  return gWorkFolder.empty() ? SystemTempFolder() : gWorkFolder;
}

// The pointers borrow from the strings in `files`, so the list stays valid only while `files`
// lives unchanged.
std::vector<const char*> PathList(const std::vector<std::string>& files) {
  std::vector<const char*> list;
  for (const std::string& f : files) list.push_back(f.c_str());
  return list;
}

int BurnWithExternalBurner(const std::vector<std::string>& files) {
  const int rc = RunExternalBurner(ExternalBurnerProgram(), files, WorkFolder());
  // With no burner configured, the user may open the plug-in page; the message is then shown again
  // by the general line below, as every nonzero code is.
  if (rc == kMsgNoExternalBurner &&
      AskMessage(kMsgNoExternalBurner, {}, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes)
    Prompts().OpenUrl(SettingsStore(kGroupSettings)
                          .ReadString(kCdPluginPageSetting, "https://www.veltrane.example/auralith/cd-plugin"));
  if (rc != 0) AskMessage(rc, {}, PromptIcon::None, PromptButtons::Ok);
  return rc;
}

int BurnWithCdEngine(QWidget* parent, const std::vector<std::string>& files, const BurnSettings& settings) {
  const std::vector<const char*> list = PathList(files);
  const int started = StartCDBurning(static_cast<int>(list.size()), list.data(), settings.speedCode,
                                     settings.truncationGuard ? 1 : 0, 0);
  // A failed start is mapped to a message, shown and returned. A successful start hands over to
  // the modal progress dialog, whose result becomes the burn's result.
  if (started != 0) {
    const int message = CdEngineBurnCodeToMessage(started);
    ShowErrorMessage(message);
    return message;
  }
  TBurnProgressDialog dialog(parent);
  return dialog.Run();
}

}  // namespace

bool ShowBurnSpeedDialog(QWidget* parent, BurnSettings& settings, const std::function<void(bool)>& onGuardChanged) {
  // The XP burner is never chosen off Windows, so "Default" is not offered.
  TOKBottomDlg dialog(parent, false, UsesExternalBurner());
  dialog.SetTruncationGuard(settings.truncationGuard);
  dialog.SetGuardChanged(onGuardChanged);
  dialog.exec();
  // Both choices are copied back even on Cancel; only the return value tells the caller whether to
  // go on.
  settings.speedCode = dialog.speedCode();
  settings.truncationGuard = dialog.truncationGuard();
  return dialog.accepted();
}

bool UsesExternalBurner() { return GetNumCDWriters() == 0; }

int PreCheckBurn(int rows, const std::vector<std::string>& files, int32_t speedCode) {
  if (UsesExternalBurner()) return 0;
  const std::vector<const char*> list = PathList(files);
  // The list is passed only when it matches the track count: 3 rows with 2 known files passes null
  // instead of the list.
  const bool complete = !files.empty() && static_cast<int>(files.size()) == rows;
  const int code = ISCDBurningPossible(rows, complete ? list.data() : nullptr, speedCode, 1);
  if (code == 0) return 0;
  const int message = CdEngineBurnCodeToMessage(code);
  ShowErrorMessage(message);
  return message;
}

int BurnPreparedFiles(QWidget* parent, const std::vector<std::string>& files, const BurnSettings& settings) {
  if (files.empty()) return 0;
  if (UsesExternalBurner()) return BurnWithExternalBurner(files);
  return BurnWithCdEngine(parent, files, settings);
}

void SetBurnWorkFolder(const std::string& folder) {
  std::lock_guard lock(gFolderMutex);
  gWorkFolder = folder;
}

}  // namespace arl
