// The editor window's start-up after every form exists, and FormShow. The window appears first:
// the effect plug-ins' load, the mixer start (the last step of the late initialisation) and the
// first FormShow (command line, level test) follow from the event loop once the window has been
// exposed, in that order, so their labels, bars and any messages come over a window that is
// already up.
#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "AppBusy.h"
#include "EditorEffects.h"
#include "EditorTransport.h"
#include "MainForm.h"
#include "ParamBlock.h"
#include "PostedMessages.h"

namespace {

// Without an exposure (a platform that never reports one) the start-up finishes after this.
constexpr int kStartUpFallbackMs = 250;

std::vector<std::string> ToStrings(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& s : list) out.push_back(s.toLocal8Bit().toStdString());
  return out;
}

}  // namespace

void TMainForm::LateInitialisation() {
  Item("VocalReducerMenu")->setVisible(true);
  Item("FileExportMenu")->setVisible(true);
  Item("ToolsTessalyMenu")->setVisible(true);
  static_cast<QLabel*>(Control("RecordingSourceLabel"))->clear();
  // The mixer starts with the preferred devices (the server's defaults without preferences) once
  // the window is up; the layout follows the window (FormResize).
  startUpPending_ = true;
  FormResize();
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (!startUpPending_) {
    FormShow();
    return;
  }
  // The first show: the rest of the start-up waits for the window's exposure (eventFilter).
  QTimer::singleShot(kStartUpFallbackMs, this, [this] { FinishStartUp(true); });
}

void TMainForm::NoteExposure(QObject* watched, const QEvent* event) {
  if (!startUpPending_ || startUpQueued_ || event->type() != QEvent::Expose || watched != windowHandle()) return;
  startUpQueued_ = true;
  // Queued: the exposure paints the window first.
  QTimer::singleShot(0, this, [this] { FinishStartUp(true); });
}

void TMainForm::FinishStartUp(bool show) {
  if (!startUpPending_) return;
  startUpPending_ = false;
  if (show && effects_ != nullptr) effects_->LoadPluginsOnce();  // a window closing needs none
  if (transport_ != nullptr) transport_->StartMixerWithPreferences();
  // The show that waited for the mixer; a window hidden meanwhile gets its FormShow when it
  // comes back.
  if (show && isVisible()) FormShow();
}

void TMainForm::FormShow() {
  arl::SetAppBusy(true);
  if (commandLinePending_ && !arguments_.isEmpty()) {
    QCoreApplication::postEvent(this, new arl::TParamBlockMessage(arl::BuildParamBlock(ToStrings(arguments_))));
  }
  commandLinePending_ = false;
  if (transport_ != nullptr && !IsTestingLevels && transport_->AlwaysTestLevels()) transport_->StartLevelTest();
  Item("WindowEditMenuItem")->setChecked(true);
  arl::SetAppBusy(false);
}
