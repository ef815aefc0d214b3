// The MP3 import progress dialog: decodes one MP3 file into a WAV file on a worker thread,
// polling the decoder every 500 ms, with Cancel.
#pragma once

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

class QProgressBar;
class QPushButton;

class Tmp3towaveForm : public QDialog {
  Q_OBJECT
 public:
  explicit Tmp3towaveForm(QWidget* parent = nullptr);
  ~Tmp3towaveForm() override;

  // Decodes `mp3Path` into `wavPath` behind the modal dialog titled `caption`; returns the
  // decoder's code (0 success, 431 cancelled); a failure's message has been shown.
  int DecodeMp3(const std::string& mp3Path, const std::string& wavPath, const std::string& caption);

  QProgressBar* ProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer ProgressTimer;

  void CancelButtonClick();

 protected:
  void done(int r) override;

 private:
  void ProgressTimerTimer();
  void WorkerFinished(int run);
  void StopWorker();

  int result_ = 0;
  int run_ = 0;
  std::atomic<int> code_{0};
  std::atomic<bool> workerDone_{true};
  std::thread worker_;
};
