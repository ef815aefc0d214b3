// File > Export > To WMA: the user names the WMA file and picks the output format for the
// current file; the dialog encodes it through PCMtoWMA and reports the outcome.
#pragma once

#include <functional>
#include <string>

#include "WmaExportDialog.h"

class TWMAExportForm : public arl::WmaExportDialog {
  Q_OBJECT
 public:
  explicit TWMAExportForm(QWidget* parent = nullptr);

  // Shows the dialog modally for the file opened as `openedPath` whose samples are in `source`.
  void Execute(const std::string& openedPath, const std::string& source);

  void BrowseButtonClick();

 protected:
  bool DestinationAccepted() override;
  void ReportSuccess() override;

 private:
  // The save dialog; the chosen name (with ".wma" when needed) goes into the box.
  void ChooseFileName();
};

namespace arl {

// What the menu command needs from the editor.
struct WmaExportHooks {
  std::function<bool()> hasCurrentFile;
  std::function<bool()> isRecording;
  std::function<void()> stopPlayback;
  std::function<void(bool)> setBusy;  // AppBusy
  std::function<std::string()> openedPath;  // the current file as it was opened
  std::function<std::string()> source;      // its workspace when ready, else the original
};

// FileExportToWmaMenuClick.
void ExportCurrentFileToWma(TWMAExportForm& form, const WmaExportHooks& hooks);

}  // namespace arl
