// The WMA export dialog opened by code with a given source and destination (batch export, burn
// preparation). It starts on its own unless the batch asks for the format first.
#pragma once

#include <string>

#include "WmaExportDialog.h"

class TWMAExportFormForBurn : public arl::WmaExportDialog {
  Q_OBJECT
 public:
  explicit TWMAExportFormForBurn(QWidget* parent = nullptr);

  // Encodes `source` into `destination` behind the modal dialog. Returns the batch-cancelled flag.
  bool Export(const std::string& destination, const std::string& source);

  // Set by a batch so that its first dialog waits for the user's format; cleared by Export.
  bool AskForFormat = false;
  // Set by Cancel (or by closing the dialog before the export starts); the batch clears it.
  bool BatchCancelled = false;

  void CancelButtonClick() override;
  void reject() override;

 protected:
  void ExportStarted() override;
};
