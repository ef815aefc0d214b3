/*
 * Runs one digital extraction in a fixed-size modal dialog. Run asks the engine to start, then
 * enters the dialog's event loop while a 500 ms timer reads the engine's percent and status. The
 * timer, Cancel, Escape and closing each end the dialog and leave the rip result in result_, which
 * Run returns.
 */
#include "RippingProgressFrm.h"

#include <QCloseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "Ripping.h"

TRippingProgressFrm::TRippingProgressFrm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("RippingProgressFrm"));
  setWindowTitle(QStringLiteral("Veltrane CD Ripping"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);  // no border icons
  setModal(true);
  setFixedSize(360, 96);
  RippingProgressBar = new QProgressBar(this);
  RippingProgressBar->setObjectName(QStringLiteral("RippingProgressBar"));
  RippingProgressBar->setRange(0, 100);
  RippingProgressBar->setTextVisible(false);
  RippingProgressBar->setGeometry(16, 16, 328, 20);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(140, 52, 80, 26);
  RippingTimer32.setInterval(500);
  connect(&RippingTimer32, &QTimer::timeout, this, &TRippingProgressFrm::RippingTimer32Timer);
  connect(CancelButton, &QPushButton::clicked, this, &TRippingProgressFrm::CancelButtonClick);
}

int TRippingProgressFrm::Run(int drive, int position, const std::string& caption, const std::string& path) {
  // Starting at 10 lets Finish turn a close before the first poll into 5.
  result_ = 10;
  RippingTimer32.start();
  setWindowTitle(QStringLiteral("Veltrane CD Ripping (") + QString::fromStdString(caption) + QLatin1Char(')'));
  // Position 0 is requested as 1. A non-zero reply skips the dialog and is returned as it is.
  const int started = ASPISaveTrackToFile(drive, position + 1, path.c_str());
  if (started != 0) {
    RippingTimer32.stop();
    result_ = started;
  } else if (result_ == 10) {
    exec();
  }
  RippingTimer32.stop();
  RippingProgressBar->setValue(0);
  return result_;
}

void TRippingProgressFrm::RippingTimer32Timer() {
  RippingProgressBar->setValue(ASPIGetRippingProgress());
  CancelButton->setEnabled(true);
  result_ = ASPIGetCDRippingStatus();
  // Statuses 0 and 10 keep polling. Any other status ends the dialog, with 11 reported as 0 and
  // other codes such as 6 passed through.
  if (result_ == 0 || result_ == 10) return;
  RippingTimer32.stop();
  RippingProgressBar->setValue(0);
  if (result_ == 11) result_ = 0;
  done(QDialog::Accepted);
}

void TRippingProgressFrm::CancelButtonClick() {
  RippingTimer32.stop();
  RippingProgressBar->setValue(0);
  ASPIStopRipping();
  result_ = 5;
  // done() does not go through reject(), so Finish does not run and the 5 stays.
  done(QDialog::Rejected);
}

void TRippingProgressFrm::Finish() {
  RippingTimer32.stop();
  RippingProgressBar->setValue(0);
  if (result_ == 10) result_ = 5;
  if (result_ == 11) result_ = 0;
  ASPIStopRipping();  // harmless after a finished extraction
}

void TRippingProgressFrm::closeEvent(QCloseEvent* event) {
  Finish();
  QDialog::closeEvent(event);
}

void TRippingProgressFrm::reject() {
  // Escape or closing the window while running counts as a cancel.
  Finish();
  QDialog::reject();
}
