#include "WMAExportFormForBurn.h"

#include <QLineEdit>
#include <QPushButton>

TWMAExportFormForBurn::TWMAExportFormForBurn(QWidget* parent) : WmaExportDialog(parent) {
  setObjectName(QStringLiteral("WMAExportFormForBurn"));
}

bool TWMAExportFormForBurn::Export(const std::string& destination, const std::string& source) {
  // Without the library or a format for the source the batch cannot go on either.
  if (!PrepareToShow(destination, source)) {
    BatchCancelled = true;
    return true;
  }
  FileNameEdit->setEnabled(false);
  BrowseButton->setEnabled(false);
  if (!AskForFormat) StartExport();
  exec();
  return BatchCancelled;
}

void TWMAExportFormForBurn::ExportStarted() { AskForFormat = false; }

void TWMAExportFormForBurn::CancelButtonClick() {
  // Cancel also tells the batch to stop.
  BatchCancelled = true;
  WmaExportDialog::CancelButtonClick();
}

void TWMAExportFormForBurn::reject() {
  // Closing the dialog before the export started stops a batch like Cancel does.
  if (!Running()) BatchCancelled = true;
  WmaExportDialog::reject();
}
