// The WMA import progress dialog: decodes one WMA file into a WAV file through WmaStream on a
// worker thread, polling the library's job words every 500 ms, with Cancel.
#pragma once

#include <QDialog>
#include <QTimer>

#include <cstdint>
#include <string>
#include <thread>

#include "WmaStreamBinding.h"

class QProgressBar;
class QPushButton;

class TWmatoWaveForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWmatoWaveForm(QWidget* parent = nullptr);
  ~TWmatoWaveForm() override;

  // Decodes `wmaPath` into `wavPath` behind the modal dialog titled `caption`. Returns the final
  // status: 0 finished, 2 failed, 3 cancelled (a message was shown for 2 and 3), or 487 when the
  // library is missing.
  int DecodeWma(const std::string& wavPath, const std::string& wmaPath, const std::string& caption);

  QProgressBar* ProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer ProgressTimer;

  void CancelButtonClick();

 protected:
  void reject() override;

 private:
  void ProgressTimerTimer();
  void JoinWorker();

  // The job words shared with the library; written by it with atomic stores.
  int32_t cancel_ = 0;
  int32_t percent_ = 0;
  int32_t status_ = 1;
  std::thread worker_;
};
