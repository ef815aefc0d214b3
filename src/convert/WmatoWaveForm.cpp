/*
 * Runs one WMA-to-WAV decode on a worker thread behind a modal dialog. DecodeWma binds WmaStream,
 * resets the three job words, starts the 500 ms timer and the worker, then blocks in exec(). The
 * worker passes the words to ConvertWmaFileIntoWave, which updates them while it runs. Each timer
 * tick reads the status: while it is 1 the tick shows the percentage; otherwise it joins the
 * worker, shows a message for any nonzero status and accepts, which ends exec().
 */
#include "WmatoWaveForm.h"

#include <QProgressBar>
#include <QPushButton>

#include <atomic>

#include "ErrorMessage.h"
#include "ProgressRow.h"

namespace {

constexpr int kMsgWmaFormatNotProper = 489;
constexpr int kMsgWmaImportAborted = 490;

// The words are plain int32_t fields shared with the worker, so every access here goes through
// atomic_ref.
int32_t Load(int32_t& word) { return std::atomic_ref<int32_t>(word).load(); }
void Store(int32_t& word, int32_t value) { std::atomic_ref<int32_t>(word).store(value); }

}  // namespace

TWmatoWaveForm::TWmatoWaveForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WmatoWaveForm"));
  arl::BuildProgressRow(this, ProgressBar, CancelButton);
  ProgressTimer.setInterval(500);
  connect(&ProgressTimer, &QTimer::timeout, this, &TWmatoWaveForm::ProgressTimerTimer);
  connect(CancelButton, &QPushButton::clicked, this, &TWmatoWaveForm::CancelButtonClick);
}

TWmatoWaveForm::~TWmatoWaveForm() {
  if (worker_.joinable()) {
    // Asks the library to stop before joining, so destroying the dialog does not wait for a whole
    // decode.
    Store(cancel_, 1);
    worker_.join();
  }
}

int TWmatoWaveForm::DecodeWma(const std::string& wavPath, const std::string& wmaPath, const std::string& caption) {
  const arl::WmaStreamApi* api = nullptr;
  if (arl::BindWmaStream(api) != 0) return arl::kMsgWmaLibraryMissing;
  ProgressTimer.stop();
  ProgressBar->setValue(0);
  setWindowTitle(QString::fromStdString(caption));
  Store(cancel_, 0);
  Store(percent_, 0);
  // Status is set to 1 before the timer and the worker start, so the first tick can never mistake
  // a stale value for an ending.
  Store(status_, 1);
  ProgressTimer.start();
  worker_ = std::thread([this, api, wavPath, wmaPath] {
    if (api->ConvertWmaFileIntoWave(wmaPath.c_str(), wavPath.c_str(), &cancel_, &percent_, &status_) != 0 &&
        Load(status_) == 1) {
      Store(status_, 2);  // failed before decoding started
    }
  });
  // Returns only after ProgressTimerTimer calls accept(); the join after it covers an exec() that
  // ended some other way.
  exec();
  ProgressTimer.stop();
  JoinWorker();
  return Load(status_);
}

void TWmatoWaveForm::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void TWmatoWaveForm::ProgressTimerTimer() {
  const int32_t status = Load(status_);
  if (status == 1) {
    ProgressBar->setValue(Load(percent_));
    return;
  }
  JoinWorker();
  ProgressTimer.stop();
  if (status == 0) {
    ProgressBar->setValue(100);
  } else {
    arl::ShowErrorMessage(status == 3 ? kMsgWmaImportAborted : kMsgWmaFormatNotProper);
  }
  accept();
}

void TWmatoWaveForm::CancelButtonClick() {
  // The dialog stays open until the library reports the cancellation.
  Store(cancel_, 1);
}

// Escape and the close button only ask the library to cancel; the dialog closes when a tick sees
// the resulting status.
void TWmatoWaveForm::reject() { CancelButtonClick(); }
