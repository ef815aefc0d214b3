#include "Mp3ToWaveForm.h"

#include <QProgressBar>
#include <QPushButton>

#include <chrono>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "Mp3Wav.h"
#include "ProgressRow.h"

Tmp3towaveForm::Tmp3towaveForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("mp3towaveForm"));
  arl::BuildProgressRow(this, ProgressBar, CancelButton);
  ProgressTimer.setInterval(500);
  connect(&ProgressTimer, &QTimer::timeout, this, &Tmp3towaveForm::ProgressTimerTimer);
  connect(CancelButton, &QPushButton::clicked, this, &Tmp3towaveForm::CancelButtonClick);
}

Tmp3towaveForm::~Tmp3towaveForm() { StopWorker(); }

int Tmp3towaveForm::DecodeMp3(const std::string& mp3Path, const std::string& wavPath, const std::string& caption) {
  ProgressTimer.stop();
  ProgressBar->setValue(0);
  setWindowTitle(QString::fromStdString(caption));
  result_ = 0;
  workerDone_ = false;
  const int run = ++run_;
  ProgressTimer.start();
  worker_ = std::thread([this, mp3Path, wavPath, run] {
    code_ = arl::mp3wav::ConvertMP3FileIntoWave(mp3Path.c_str(), wavPath.c_str());
    workerDone_ = true;
    QMetaObject::invokeMethod(this, [this, run] { WorkerFinished(run); }, Qt::QueuedConnection);
  });
  exec();
  StopWorker();
  const int code = code_;
  if (result_ == 0) result_ = code;
  if (code != 0) arl::ShowErrorMessage(arl::Mp3DecoderCodeToMessage(code));
  return result_;
}

void Tmp3towaveForm::ProgressTimerTimer() {
  const int percent = arl::mp3wav::GetStatus();
  if (percent <= 99) ProgressBar->setValue(percent);
}

void Tmp3towaveForm::WorkerFinished(int run) {
  // The worker's close request; a late one from an earlier decoding is ignored.
  if (run == run_ && isVisible()) QDialog::done(code_ == 0 ? Accepted : Rejected);
}

void Tmp3towaveForm::CancelButtonClick() {
  result_ = arl::mp3wav::kCancelled;
  done(Rejected);
}

void Tmp3towaveForm::done(int r) {
  // Closing in any way stops the timer and the decoding.
  ProgressTimer.stop();
  if (!workerDone_) arl::mp3wav::StopConversion();
  QDialog::done(r);
}

void Tmp3towaveForm::StopWorker() {
  // A stop asked for before the decoder started would be lost, so it is repeated until the
  // worker ends; the decoder checks it after every block.
  while (!workerDone_) {
    arl::mp3wav::StopConversion();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (worker_.joinable()) worker_.join();
}
