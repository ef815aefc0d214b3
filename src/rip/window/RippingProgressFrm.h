// TRippingProgressFrm: the small modal dialog that shows a digital extraction of the ripping
// engine; its timer polls the engine's percent and status every 500 ms, Cancel stops it.
#pragma once

#include <QDialog>
#include <QTimer>

#include <string>

class QProgressBar;
class QPushButton;

class TRippingProgressFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TRippingProgressFrm(QWidget* parent = nullptr);

  // Extracts the track at `position` into `path` and returns the rip result: 0 complete,
  // 5 cancelled, 6 unreadable, or the engine's error code (also when the start was refused).
  int Run(int drive, int position, const std::string& caption, const std::string& path);

  QProgressBar* RippingProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer RippingTimer32;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void RippingTimer32Timer();
  void CancelButtonClick();
  void Finish();

  int result_ = 0;
};
