/*
 * Builds the calibration dialogs of analog ripping and passes their button clicks on to the shared
 * AnalogRipSession, which holds all calibration state. TCalibrateFrm keeps only a started flag:
 * each button runs one session step and then ShowView, which redraws the label and button states
 * from the session's view and calls the refresh callback so the progress dialog redraws as well.
 * The session hears of the first showing after the show event has returned, and of closing in
 * done, before the base class closes. The two calibration prompts and the source list are modal
 * and hand back their answer from exec through Ask.
 */
#include "CalibrationForms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AnalogTexts.h"
#include "FormButtons.h"

// The session is held by reference and must outlive the dialog; refresh may be empty, in which
// case only this dialog redraws.
TCalibrateFrm::TCalibrateFrm(arl::analog::AnalogRipSession& session, std::function<void()> refresh, QWidget* parent)
    : QDialog(parent), session_(session), refresh_(std::move(refresh)) {
  setObjectName(QStringLiteral("CalibrateFrm"));
  setWindowTitle(QStringLiteral("Veltrane Calibration"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  CalibratingLabel = new QLabel(QStringLiteral("Calibrating..."), this);
  CalibratingLabel->setObjectName(QStringLiteral("CalibratingLabel"));
  layout->addWidget(CalibratingLabel);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  StopButton = arl::analog::NamedButton("&Stop", "StopButton", this, row);
  RestartButton = arl::analog::NamedButton("&Restart Calibration", "RestartButton", this, row);
  AcceptButton = arl::analog::NamedButton("&Accept Calibration", "AcceptButton", this, row);
  // Each handler runs the session step first, so that ShowView reads the view the step left
  // behind.
  connect(StopButton, &QPushButton::clicked, this, [this] {
    session_.CalibrationStop();
    ShowView();
  });
  connect(RestartButton, &QPushButton::clicked, this, [this] {
    session_.RestartCalibration();
    ShowView();
  });
  connect(AcceptButton, &QPushButton::clicked, this, [this] {
    session_.AcceptCalibration();
    ShowView();
  });
}

// Only Stop and Restart follow the view; Accept keeps the enabled state it was built with.
void TCalibrateFrm::ShowView() {
  const arl::analog::AnalogView& v = session_.View();
  CalibratingLabel->setText(QString::fromStdString(v.calibrationLabel));
  StopButton->setEnabled(v.calibrationStopEnabled);
  RestartButton->setEnabled(v.calibrationRestartEnabled);
  if (refresh_) refresh_();
}

void TCalibrateFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // started_ makes CalibrateFormShown reach the session once, on the first showing, and not again
  // if the dialog is hidden and shown.
  if (started_) return;
  started_ = true;
  // The zero-delay timer runs the session step after showEvent has returned and control is back in
  // the event loop, not inside the show.
  QTimer::singleShot(0, this, [this] {
    session_.CalibrateFormShown();
    ShowView();
  });
}

// QDialog routes accept, reject and closing the window through done, so the session learns of
// every way out, and the view is refreshed while the dialog still exists.
void TCalibrateFrm::done(int r) {
  session_.CalibrateFormClosing();
  ShowView();
  QDialog::done(r);
}

TCalibrationNotFoundFrm::TCalibrationNotFoundFrm(QWidget* parent, const char* text) : QDialog(parent) {
  setObjectName(QStringLiteral("CalibrationNotFoundFrm"));
  setWindowTitle(QStringLiteral("Veltrane Calibration"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // A null text falls back to the not-found message; TneedToCalibrateFrm passes its own.
  auto* label = new QLabel(QString::fromUtf8(text != nullptr ? text : arl::analog::kCalibrationNotFoundText), this);
  label->setObjectName(QStringLiteral("MessageLabel"));
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  CalibrateNowButton = arl::analog::NamedButton("Calibrate &Now", "CalibrateNowButton", this, row);
  DontCalibrateButton = arl::analog::NamedButton("&Don't Calibrate", "DontCalibrateButton", this, row);
  // Closing the window rejects as well, so Ask gives false for both "Don't Calibrate" and a closed
  // box.
  connect(CalibrateNowButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(DontCalibrateButton, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 160);
}

bool TCalibrationNotFoundFrm::Ask() { return exec() == QDialog::Accepted; }

TneedToCalibrateFrm::TneedToCalibrateFrm(QWidget* parent)
    : TCalibrationNotFoundFrm(parent, arl::analog::kNeedToCalibrateText) {
  setObjectName(QStringLiteral("needToCalibrateFrm"));
}

TselectRecSourceFrm::TselectRecSourceFrm(const std::vector<std::string>& names, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("selectRecSourceFrm"));
  setWindowTitle(QStringLiteral("Select Record Source"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromUtf8(arl::analog::kSelectRecSourceText), this);
  label->setWordWrap(true);
  layout->addWidget(label);
  SourceList = new QListWidget(this);
  SourceList->setObjectName(QStringLiteral("SourceList"));
  for (const std::string& name : names) SourceList->addItem(QString::fromStdString(name));
  // The first row is preselected so OK without a click yields 0; an empty list leaves the current
  // row at -1.
  if (SourceList->count() > 0) SourceList->setCurrentRow(0);
  layout->addWidget(SourceList);
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  OkButton = arl::analog::NamedButton("OK", "OkButton", this, row);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

// The result indexes `names`; a rejected dialog gives -1, and so does an accepted one with an
// empty list.
int TselectRecSourceFrm::Ask() { return exec() == QDialog::Accepted ? SourceList->currentRow() : -1; }
