/*
 * Follows a CD engine burn in a modal dialog. Showing the dialog starts a 200 ms timer; each tick
 * asks the engine for its status, turns it into a BurnView and applies it. This goes on until the
 * view ends the burn or an engine call fails. Finish records the result, asks the engine to stop
 * and closes the dialog, and Run returns that result. Closing and Escape are refused until Finish
 * has run, so the confirmed Abort is the user's only way to end a running burn.
 */
#include "TBurnProgressDialog.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"

namespace {

constexpr int kMsgEngineCallFailed = 237;
constexpr int kMsgAborted = 238;
constexpr int kMsgReallyStop = 239;

}  // namespace

TBurnProgressDialog::TBurnProgressDialog(QWidget* parent, arl::BurnEngineCalls calls)
    : QDialog(parent), calls_(calls) {
  setObjectName(QStringLiteral("BurnProgressDialog"));
  setWindowTitle(QStringLiteral("Burn CD"));
  // The title bar gets no close button, and Abort starts disabled until a status enables it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFixedSize(380, 120);
  StatusLabel = new QLabel(QString::fromLatin1(arl::kBurnLabelIdle), this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setGeometry(16, 12, 348, 20);
  TrackProgressBar = new QProgressBar(this);
  TrackProgressBar->setObjectName(QStringLiteral("TrackProgressBar"));
  TrackProgressBar->setRange(0, 100);
  TrackProgressBar->setValue(0);
  TrackProgressBar->setGeometry(16, 40, 348, 20);
  CancelBtn = new QPushButton(QStringLiteral("&Abort"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(150, 76, 80, 28);
  CancelBtn->setEnabled(false);
  BurnTimer.setInterval(200);
  connect(&BurnTimer, &QTimer::timeout, this, &TBurnProgressDialog::BurnTimerTimer);
  connect(CancelBtn, &QPushButton::clicked, this, &TBurnProgressDialog::CancelBtnClick);
}

int TBurnProgressDialog::Run() {
  ended_ = false;
  writing_ = false;
  // This is only the starting value; the result Finish records replaces it.
  result_ = arl::kCancelled;
  exec();
  return result_;
}

void TBurnProgressDialog::showEvent(QShowEvent* event) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  BurnTimer.start();
  QDialog::showEvent(event);
}

void TBurnProgressDialog::Apply(const arl::BurnView& v) {
  if (v.showBar) TrackProgressBar->show();
  if (v.label) StatusLabel->setText(QString::fromStdString(*v.label));
  // Fields a view leaves unset keep the current display, and the bar value is clamped to 0..100.
  if (v.bar) TrackProgressBar->setValue(std::clamp(*v.bar, 0, 100));
  if (v.abortEnabled) CancelBtn->setEnabled(*v.abortEnabled);
  if (v.focusAbort) CancelBtn->setFocus();
  if (v.setWritingFlag) writing_ = true;
  emit statusApplied(StatusLabel->text());
}

void TBurnProgressDialog::BurnTimerTimer() {
  TBURNSTATUS status{};
  if (calls_.status(&status) != 0) {
    BurnTimer.stop();
    arl::ShowErrorMessage(kMsgEngineCallFailed);
    CancelBtn->setEnabled(true);
    Finish(kMsgEngineCallFailed);
    return;
  }
  const arl::BurnView view = arl::ViewOfStatus(status);
  // Apply only ever sets writing_, so state 5 clears it here before the view is applied.
  if (status.state == 5) writing_ = false;
  Apply(view);
  switch (view.end) {
    case arl::BurnEnd::None: return;
    case arl::BurnEnd::Closed:
      BurnTimer.stop();
      Finish(0);
      return;
    case arl::BurnEnd::Finished: {
      BurnTimer.stop();
      arl::MessageBoxRequest box;
      box.number = arl::CdEngineBurnResultToMessage(status.result);
      box.text = arl::CdEngineBurnResultText(status.result);
      box.title = arl::kAppTitle;
      arl::Prompts().MessageBox(box);
      // The message box is shown for every engine result, success included. The dialog returns 0
      // only for result 0, and otherwise the message's number.
      Finish(status.result == 0 ? 0 : box.number);
      return;
    }
    case arl::BurnEnd::Aborted:
      BurnTimer.stop();
      arl::AskMessage(kMsgAborted, {}, arl::PromptIcon::None, arl::PromptButtons::Ok);
      Finish(arl::kCancelled);
      return;
  }
}

void TBurnProgressDialog::CancelBtnClick() {
  if (arl::AskMessage(kMsgReallyStop, {}, arl::PromptIcon::Question, arl::PromptButtons::YesNo) != arl::PromptAnswer::Yes)
    return;
  // A failed stop call ends the dialog in the same way as a failed status call.
  if (calls_.stop() != 0) {
    BurnTimer.stop();
    arl::ShowErrorMessage(kMsgEngineCallFailed);
    CancelBtn->setEnabled(true);
    Finish(kMsgEngineCallFailed);
    return;
  }
  CancelBtn->setEnabled(false);  // the dialog stays until the engine reports the abort
}

void TBurnProgressDialog::Finish(int result) {
  result_ = result;
  // ended_ is set before done() so that the overridden reject and closeEvent let the dialog close.
  ended_ = true;
  calls_.stop();  // closing always asks the engine to stop; harmless after the end
  done(result == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void TBurnProgressDialog::closeEvent(QCloseEvent* event) {
  // The window cannot be closed while the burn runs: Abort is the way out.
  if (!ended_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TBurnProgressDialog::reject() {
  if (ended_) QDialog::reject();  // Escape does not leave a running burn behind
}
