/*
 * Builds the progress row inside a dialog and returns the new bar and button through the reference
 * parameters. The dialog owns both widgets and the layout.
 */
#include "ProgressRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

namespace arl {

void BuildProgressRow(QDialog* dialog, QProgressBar*& progressBar, QPushButton*& cancelButton) {
  auto* layout = new QHBoxLayout(dialog);
  progressBar = new QProgressBar(dialog);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setMinimumWidth(280);
  cancelButton = new QPushButton(QStringLiteral("Cancel"), dialog);
  cancelButton->setObjectName(QStringLiteral("CancelButton"));
  // Stretch factor 1 gives the bar all the spare width.
  layout->addWidget(progressBar, 1);
  layout->addWidget(cancelButton);
}

}  // namespace arl
