// TBurnProgressDialog: the modal "Burn CD" dialog that follows a CD engine burn. BurnTimer polls
// the engine's status every 200 ms and shows it (BurnProgressLogic); Abort asks first, then asks
// the engine to stop and waits for it to report the abort.
#pragma once

#include <QDialog>
#include <QTimer>

#include "BurnProgressLogic.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TBurnProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TBurnProgressDialog(QWidget* parent = nullptr, arl::BurnEngineCalls calls = {});

  // Shows the dialog until the burn ends: 0 written, 129 aborted, else the message shown.
  int Run();

  QLabel* StatusLabel = nullptr;
  QProgressBar* TrackProgressBar = nullptr;
  QPushButton* CancelBtn = nullptr;
  QTimer BurnTimer;

  bool writing() const { return writing_; }

 signals:
  // After each poll's status is shown, with the status text then shown.
  void statusApplied(const QString& label);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BurnTimerTimer();
  void CancelBtnClick();
  void Apply(const arl::BurnView& view);
  void Finish(int result);

  arl::BurnEngineCalls calls_;
  bool writing_ = false;
  bool ended_ = false;
  int result_ = 0;
};
