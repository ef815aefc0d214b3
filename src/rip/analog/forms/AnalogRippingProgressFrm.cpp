/*
 * Shows one AnalogRipSession as the analog-ripping progress dialog and acts as its AnalogRipHost.
 * Each button, the slider, the check box and the 500 ms timer call a session method and then
 * ShowView. ShowView copies the session's AnalogView onto the widgets and starts or stops the
 * timer. Steps the session asks for from inside a call (closing, the calibration offers, accepting
 * the calibration form) are posted with zero-delay timers, so they run after that call returns.
 * Run binds the host, begins the track, runs the modal loop and returns the session's result.
 */
#include "AnalogRippingProgressFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

#include "widgets/ARL32VerticalLEDs.h"
#include "AnalogLevel.h"
#include "AnalogReviewForms.h"
#include "CalibrationForms.h"
#include "FormButtons.h"

using arl::analog::AnalogRipSession;
using arl::analog::Review;

namespace {

// A 28-LED strip of fixed size that starts dark; ShowView later sets its fill from a percent.
TARL32VerticalLEDs* Leds(const char* name, QWidget* parent) {
  auto* leds = new TARL32VerticalLEDs(parent);
  leds->setObjectName(QString::fromLatin1(name));
  leds->SetNumLEDs(28);
  leds->SetProgress(0.0f);
  leds->setFixedSize(14, 160);
  return leds;
}

}  // namespace

TAnalogRippingProgressFrm::TAnalogRippingProgressFrm(AnalogRipSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
  setObjectName(QStringLiteral("AnalogRippingProgressFrm"));
  setWindowTitle(QStringLiteral("Veltrane Analog Ripping"));
  setModal(true);
  auto* layout = new QHBoxLayout(this);
  ledRowLeft = Leds("ledRowLeft", this);
  ledRowRight = Leds("ledRowRight", this);
  recVolumeControl = new QSlider(Qt::Vertical, this);
  recVolumeControl->setObjectName(QStringLiteral("recVolumeControl"));
  recVolumeControl->setRange(0, arl::analog::kSliderMaximum);
  recVolumeControl->setInvertedAppearance(true);  // position 0 at the top is the loudest
  layout->addWidget(ledRowLeft);
  layout->addWidget(ledRowRight);
  layout->addWidget(recVolumeControl);

  auto* right = new QVBoxLayout;
  layout->addLayout(right);
  auto* checkRow = new QHBoxLayout;
  UseCalibrationCheckBox = new QCheckBox(QStringLiteral("Use Volume from Calibration"), this);
  UseCalibrationCheckBox->setObjectName(QStringLiteral("UseCalibrationCheckBox"));
  RecommendedLabel = new QLabel(QStringLiteral("(recommended)"), this);
  checkRow->addWidget(UseCalibrationCheckBox);
  checkRow->addWidget(RecommendedLabel);
  right->addLayout(checkRow);
  ClippingLight = new QLabel(QStringLiteral("Clipping Detected "), this);
  ClippingLight->setObjectName(QStringLiteral("ClippingLight"));
  right->addWidget(ClippingLight);
  RippingProgressBar = new QProgressBar(this);
  RippingProgressBar->setObjectName(QStringLiteral("RippingProgressBar"));
  RippingProgressBar->setRange(0, 100);
  right->addWidget(RippingProgressBar);
  auto* grid = new QGridLayout;
  right->addLayout(grid);
  StartButton = arl::analog::NamedButton("&Start Ripping", "StartButton", this);
  CalibrateButton = arl::analog::NamedButton("&Calibrate", "CalibrateButton", this);
  StopButton = arl::analog::NamedButton("S&top", "StopButton", this);
  AuditionButton = arl::analog::NamedButton("&Audition", "AuditionButton", this);
  ExitButton = arl::analog::NamedButton("E&xit", "ExitButton", this);
  HelpButton = arl::analog::NamedButton("&Help", "HelpButton", this);
  WhatIsClippingButton = arl::analog::NamedButton("&What is Clipping ?", "WhatIsClippingButton", this);
  grid->addWidget(StartButton, 0, 0);
  grid->addWidget(CalibrateButton, 0, 1);
  grid->addWidget(StopButton, 1, 0);
  grid->addWidget(AuditionButton, 1, 1);
  grid->addWidget(ExitButton, 2, 0);
  grid->addWidget(HelpButton, 2, 1);
  grid->addWidget(WhatIsClippingButton, 3, 0, 1, 2);

  RippingTimer.setInterval(500);
  // Every connection to a session step goes through Act, so a tick or click after CloseDialog is
  // ignored.
  connect(&RippingTimer, &QTimer::timeout, this, [this] { Act(&AnalogRipSession::Tick); });
  connect(StartButton, &QPushButton::clicked, this, [this] { Act(&AnalogRipSession::StartRipping); });
  connect(CalibrateButton, &QPushButton::clicked, this, [this] { Act(&AnalogRipSession::Calibrate); });
  connect(StopButton, &QPushButton::clicked, this, [this] { Act(&AnalogRipSession::StopOrContinue); });
  connect(AuditionButton, &QPushButton::clicked, this, [this] { Act(&AnalogRipSession::Audition); });
  connect(ExitButton, &QPushButton::clicked, this, [this] { Act(&AnalogRipSession::Exit); });
  connect(HelpButton, &QPushButton::clicked, this, [this] { TanalogRippingHelpFrm(this).exec(); });
  connect(WhatIsClippingButton, &QPushButton::clicked, this, [this] { TwhatIsClippingDialog(this).exec(); });
  // ShowView sets the slider value itself. showingView_ keeps that change from being taken as a
  // move by hand, which would uncheck "Use Volume from Calibration".
  connect(recVolumeControl, &QSlider::valueChanged, this, [this](int position) {
    if (showingView_) return;
    session_.SliderMovedByHand(position);
    ShowView();
  });
  // Uses clicked rather than toggled, because clicked fires only on user action, so setChecked in
  // ShowView does not call back into the session.
  connect(UseCalibrationCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
    session_.UseCalibrationClicked(checked);
    ShowView();
  });
  resize(440, 260);
}

// Clears the host pointer so the session no longer calls back into this window once it is
// destroyed.
TAnalogRippingProgressFrm::~TAnalogRippingProgressFrm() { session_.SetHost(nullptr); }

void TAnalogRippingProgressFrm::Act(void (AnalogRipSession::*call)()) {
  // Once CloseDialog has run, every action is dropped until done closes the dialog.
  if (closePending_) return;
  (session_.*call)();
  ShowView();
}

void TAnalogRippingProgressFrm::ShowView() {
  const arl::analog::AnalogView& v = session_.View();
  showingView_ = true;
  setWindowTitle(QString::fromStdString(v.caption));
  ClippingLight->setStyleSheet(v.clippingLight ? QStringLiteral("color: white; background: red;")
                                               : QStringLiteral("color: gray;"));
  ClippingLight->setProperty("lit", v.clippingLight);
  // Start and Calibrate stay disabled while a close is pending, whatever the view says.
  StartButton->setEnabled(v.startEnabled && !closePending_);
  CalibrateButton->setEnabled(v.calibrateEnabled && !closePending_);
  StopButton->setEnabled(v.stopEnabled);
  StopButton->setText(QString::fromStdString(v.stopCaption));
  AuditionButton->setEnabled(v.auditionEnabled);
  AuditionButton->setText(QString::fromStdString(v.auditionCaption));
  ExitButton->setEnabled(v.exitEnabled);
  UseCalibrationCheckBox->setEnabled(v.useCalibrationEnabled);
  RecommendedLabel->setEnabled(v.useCalibrationEnabled);
  UseCalibrationCheckBox->setChecked(v.useCalibrationChecked);
  RippingProgressBar->setValue(v.bar);
  RippingProgressBar->setEnabled(v.barEnabled);
  ledRowLeft->SetProgress(static_cast<float>(v.ledLeft) / 100.0f);
  ledRowRight->SetProgress(static_cast<float>(v.ledRight) / 100.0f);
  // setValue emits valueChanged here, and the showingView_ guard keeps that from reaching the
  // session.
  recVolumeControl->setValue(v.sliderPosition);
  if (v.timerRunning && !RippingTimer.isActive()) RippingTimer.start();
  if (!v.timerRunning && RippingTimer.isActive()) RippingTimer.stop();
  showingView_ = false;
  // The calibration form's label and buttons are updated only while ShowCalibrateForm has the form
  // open.
  if (CalibrateForm != nullptr) {
    CalibrateForm->findChild<QLabel*>(QStringLiteral("CalibratingLabel"))->setText(QString::fromStdString(v.calibrationLabel));
    CalibrateForm->StopButton->setEnabled(v.calibrationStopEnabled);
    CalibrateForm->RestartButton->setEnabled(v.calibrationRestartEnabled);
  }
}

int TAnalogRippingProgressFrm::Run(const arl::analog::TrackToRip& track) {
  session_.SetHost(this);
  closing_ = false;
  closePending_ = false;
  session_.Begin(track);
  if (!track.first) {
    // A later track of the run starts at once, before the dialog takes any click.
    if (session_.Shown()) session_.StartRipping();
  } else {
    // The first track defers Shown until exec is running, so the dialog is visible when Shown
    // loads the calibration and queues its prompt. The return value is ignored here, which leaves
    // pressing Start to the user.
    QTimer::singleShot(0, this, [this] {
      session_.Shown();
      ShowView();
    });
  }
  // Shows the state left by Begin, and by an immediate start, before the modal loop; exec blocks
  // until done.
  ShowView();
  exec();
  return session_.Result();
}

void TAnalogRippingProgressFrm::done(int r) {
  // done acts once per Run. A later call, such as a posted close arriving after the user already
  // closed, returns without calling Closing again.
  if (closing_) return;
  closing_ = true;
  session_.Closing();
  ShowView();
  QDialog::done(r);
}

void TAnalogRippingProgressFrm::CloseDialog() {
  // Called from inside a session step: close once that step has returned. A click that comes in
  // meanwhile (Start would record the finished track again) is not acted on.
  closePending_ = true;
  // Disabled at once, not at the next ShowView, so the buttons look inactive while the close is
  // pending.
  StartButton->setEnabled(false);
  CalibrateButton->setEnabled(false);
  QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
}

Review TAnalogRippingProgressFrm::ReviewClipping() {
  // Refreshes the widgets first, so the clipping light and bar are current behind the modal
  // review.
  ShowView();
  TclippingDetectedForm form(this);
  return form.Ask();
}

Review TAnalogRippingProgressFrm::ReviewAudition(const std::string&) {
  ShowView();
  // The form's Audition button goes through Act, so it runs the session's Audition step and then
  // refreshes this dialog.
  TAuditionForm form([this] { Act(&AnalogRipSession::Audition); }, this);
  return form.Ask();
}

void TAnalogRippingProgressFrm::EditRippedFile(const std::string& path, const std::string& documentName) {
  // When no editor callback is set, the hand-over does nothing.
  if (editFile_) editFile_(path, documentName);
}

void TAnalogRippingProgressFrm::ShowCalibrationNotFound() { OfferCalibration(true); }

void TAnalogRippingProgressFrm::ShowNeedToCalibrate() { OfferCalibration(false); }

// Shown once the step that asked for it has returned; "Calibrate &Now" then presses "&Calibrate".
void TAnalogRippingProgressFrm::OfferCalibration(bool notFound) {
  QTimer::singleShot(0, this, [this, notFound] {
    // TneedToCalibrateFrm is held through a TCalibrationNotFoundFrm pointer; Ask returning true
    // means "Calibrate Now".
    std::unique_ptr<TCalibrationNotFoundFrm> box;
    if (notFound) box = std::make_unique<TCalibrationNotFoundFrm>(this);
    else box = std::make_unique<TneedToCalibrateFrm>(this);
    if (box->Ask()) {
      // Posted once more, so CalibrateNow runs after this lambda returns and the box is destroyed.
      QTimer::singleShot(0, this, [this] { Act(&AnalogRipSession::CalibrateNow); });
    } else {
      // The session is told which of the two boxes was declined.
      session_.DontCalibrate(notFound);
      ShowView();
    }
  });
}

void TAnalogRippingProgressFrm::ShowCalibrateForm() {
  // The form lives on this stack frame. CalibrateForm points at it only during exec, so ShowView
  // and CloseCalibrateForm can reach it, and it is cleared before the frame ends.
  TCalibrateFrm form(session_, [this] { ShowView(); }, this);
  CalibrateForm = &form;
  form.exec();
  CalibrateForm = nullptr;
  ShowView();
}

void TAnalogRippingProgressFrm::CloseCalibrateForm() {
  // The accept is posted with the form as context. It therefore runs after the current session
  // step, and Qt drops it if the form is destroyed first.
  if (CalibrateForm != nullptr) QTimer::singleShot(0, CalibrateForm, [form = CalibrateForm] { form->accept(); });
}
