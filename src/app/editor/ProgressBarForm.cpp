/*
 * Runs a modal progress dialog driven by a poll function that the caller passes in. Run resets the
 * state and polls once; if the job is still running, it starts the 100 ms timer and enters exec().
 * Each Tick polls again, moves the bar and accepts the dialog once the state leaves Running.
 * reject handles Cancel, Escape and closing: with cancel allowed it polls once with the cancel
 * flag and closes, otherwise it restarts the timer and keeps the dialog open. g_active points at
 * the dialog inside exec() and is restored afterwards.
 */
#include "ProgressBarForm.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {
// Set only while a dialog is inside exec(); nested runs restore the outer dialog on return.
TProgressBarForm* g_active = nullptr;
}

TProgressBarForm* TProgressBarForm::Active() { return g_active; }

TProgressBarForm::TProgressBarForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ProgressBarForm"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(362, 29);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(4);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  row->addWidget(ProgressBar, 1);
  row->addWidget(CancelButton);
  ProgressStatusTimer = new QTimer(this);
  ProgressStatusTimer->setInterval(100);
  connect(ProgressStatusTimer, &QTimer::timeout, this, &TProgressBarForm::Tick);
  connect(CancelButton, &QPushButton::clicked, this, &TProgressBarForm::reject);
}

void TProgressBarForm::Run(const QString& caption, bool cancelAllowed, PollFunction poll) {
  poll_ = std::move(poll);
  done_ = false;
  setWindowTitle(caption);
  cancelAllowed_ = cancelAllowed;
  CancelButton->setVisible(cancelAllowed);
  ProgressBar->setValue(0);
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  // A job that is already over needs no dialog.
  const PollResult first = poll_(false);
  // A job that has already ended returns here without the timer starting or g_active changing.
  if (first.state != arl::JobState::Running) return;
  ProgressStatusTimer->start();
  TProgressBarForm* previous = g_active;
  g_active = this;
  exec();
  g_active = previous;
  ProgressStatusTimer->stop();
}

void TProgressBarForm::Tick() {
  // Guards against a tick queued after the job ended or was cancelled, so poll_ is not called
  // again.
  if (done_) return;
  const PollResult r = poll_(false);
  if (r.state != arl::JobState::Running) {
    done_ = true;
    ProgressStatusTimer->stop();
    accept();
    return;
  }
  // Out-of-range percents are pinned, e.g. 130 shows as 100 and -5 as 0.
  ProgressBar->setValue(std::clamp(r.progress, 0, 100));
}

void TProgressBarForm::PollNow() {
  // Calls outside a run, or after the job ended or was cancelled, do nothing.
  if (ProgressStatusTimer->isActive()) Tick();
}

void TProgressBarForm::reject() {
  // Cancel, Escape or closing while the timer still runs: ask the job to stop.
  if (!done_ && ProgressStatusTimer->isActive()) {
    ProgressStatusTimer->stop();
    done_ = true;
    if (cancelAllowed_) {
      poll_(true);
    } else {
      // Without a Cancel button the dialog cannot be dismissed before the job ends.
      done_ = false;
      ProgressStatusTimer->start();
      return;
    }
  }
  QDialog::reject();
}
