/*
 * Adapts the shared WMA export dialog to the File > Export menu command. The filename box starts
 * as the opened file's name with a "wma" extension, and Browse replaces it through a save dialog.
 * Export first checks the name and any existing file before the base class starts encoding.
 * ExportCurrentFileToWma wraps one modal run between setBusy(true) and setBusy(false), and does
 * nothing when there is no current file or a recording is on.
 */
#include "WMAExportForm.h"

#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <strings.h>

#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace {

// Only the last extension is compared, ignoring case: "a.WMA" passes, while "a.wma.bak" and a name
// without a dot fail.
bool HasWmaExtension(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  return strcasecmp(ext.c_str(), ".wma") == 0;
}

// The extension is appended, not replaced: "song.mp3" becomes "song.mp3.wma".
std::string WithWmaExtension(const std::string& path) { return HasWmaExtension(path) ? path : path + ".wma"; }

}  // namespace

TWMAExportForm::TWMAExportForm(QWidget* parent) : WmaExportDialog(parent) {
  setObjectName(QStringLiteral("WMAExportForm"));
  connect(BrowseButton, &QPushButton::clicked, this, &TWMAExportForm::BrowseButtonClick);
}

void TWMAExportForm::Execute(const std::string& openedPath, const std::string& source) {
  // PrepareToShow has already shown its own message when it fails, so the dialog is simply not
  // opened.
  if (!PrepareToShow(arl::ReplaceExtension(openedPath, "wma"), source)) return;
  exec();
}

void TWMAExportForm::ChooseFileName() {
  arl::FileDialogRequest request;
  request.kind = arl::FileDialogKind::SaveFile;
  request.title = "Choose an Output Filename";
  request.filter = "WMA Files(*.wma)";
  const std::string current = FileNameEdit->text().toStdString();
  request.folder = std::filesystem::path(current).parent_path().string();
  request.fileName = std::filesystem::path(current).filename().string();
  const arl::FileDialogAnswer answer = arl::Prompts().FileDialog(request);
  if (!answer.accepted || answer.paths.empty()) return;
  FileNameEdit->setText(QString::fromStdString(WithWmaExtension(answer.paths.front())));
}

void TWMAExportForm::BrowseButtonClick() {
  if (!Running()) ChooseFileName();
}

bool TWMAExportForm::DestinationAccepted() {
  const std::string path = FileNameEdit->text().toStdString();
  if (!HasWmaExtension(path)) {
    arl::ShowText("Invalid FileName..Select other file to export!", "Error", arl::PromptIcon::Error);
    return false;
  }
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    const std::string question = path + " already exists.\nDo you want to replace it?";
    if (arl::ShowText(question, "Choose an Output Filename", arl::PromptIcon::Warning, arl::PromptButtons::YesNo) !=
        arl::PromptAnswer::Yes) {
      // Answering No reopens the save dialog and does not start the export; the user has to press
      // Export again.
      ChooseFileName();
      return false;
    }
  }
  return true;
}

void TWMAExportForm::ReportSuccess() {
  arl::ShowText("Exported to file " + FileNameEdit->text().toStdString() + " Successfully!", "Export Successful!",
                arl::PromptIcon::Information);
}

namespace arl {

void ExportCurrentFileToWma(TWMAExportForm& form, const WmaExportHooks& hooks) {
  if (!hooks.hasCurrentFile() || hooks.isRecording()) return;
  // Only stopPlayback is checked for being set; every other hook is called directly.
  if (hooks.stopPlayback) hooks.stopPlayback();
  hooks.setBusy(true);
  form.Execute(hooks.openedPath(), hooks.source());
  hooks.setBusy(false);
}

}  // namespace arl
