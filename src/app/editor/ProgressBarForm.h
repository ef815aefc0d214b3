// TProgressBarForm: the modal progress dialog of every long operation of the editor. A timer
// polls the caller every 100 ms for the percent and the job state; the dialog closes when the
// state is no longer "running". Cancel (when allowed) calls the poll once more with the cancel
// flag set.
#pragma once

#include <QDialog>
#include <functional>

#include "Job.h"

class QProgressBar;
class QPushButton;
class QTimer;

class TProgressBarForm : public QDialog {
  Q_OBJECT
 public:
  struct PollResult {
    int progress = 0;
    arl::JobState state = arl::JobState::Running;
  };
  // cancel: whether Cancel was pressed (or the dialog closed while still running).
  using PollFunction = std::function<PollResult(bool cancel)>;

  explicit TProgressBarForm(QWidget* parent = nullptr);

  // Runs the dialog centred over `owner`; returns when the job left the running state or the
  // user cancelled.
  void Run(const QString& caption, bool cancelAllowed, PollFunction poll);

  QProgressBar* ProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer* ProgressStatusTimer = nullptr;

  // Polls at once instead of at the next tick (connected to a job's completion signal).
  void PollNow();

  // The dialog currently shown (for tests that press Cancel), or nullptr.
  static TProgressBarForm* Active();

 protected:
  void reject() override;

 private:
  void Tick();
  PollFunction poll_;
  bool done_ = false;
  bool cancelAllowed_ = true;
};
