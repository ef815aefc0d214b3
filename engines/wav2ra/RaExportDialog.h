// The library's export dialog: the source, the RealAudio file name (editable), the output
// format, a progress bar, Start and Cancel. The encoding runs on a worker; a timer polls it.
#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <string>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vtwav2ra {

class RaExportDialog : public QDialog {
 public:
  RaExportDialog(QWidget* owner, const std::string& wavPath, const std::string& raPath);
  ~RaExportDialog() override;

  // 0 after a finished export, 129 when closed without one.
  int Outcome() const { return outcome_; }
  std::string RaPath() const;

  QLineEdit* FileNameEdit = nullptr;
  QLabel* StatusLabel = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void reject() override;

 private:
  void Start();
  void Poll();
  void StopWorker();

  std::string wavPath_;
  int outcome_ = 129;
  int32_t progress_ = 0;
  int32_t cancel_ = 0;
  int32_t code_ = 0;
  int32_t finished_ = 0;
  QTimer timer_;
  std::thread worker_;
};

}  // namespace vtwav2ra
