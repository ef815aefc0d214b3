/*
 * Carries the update checker's calls from its worker thread to the Qt main thread with queued
 * invokeMethod. Progress, DownloadEnded and Tell post their work and return at once. OfferUpdate
 * posts a Yes/No question and blocks the worker on a shared Answer until the main thread fills it
 * or an abort is requested. The progress dialog is created on the first Progress call and deleted
 * by DownloadEnded; the QPointer then reads null, so a later download builds a new dialog.
 */
#include "QtUpdateUi.h"

#include <QMetaObject>
#include <QProgressDialog>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "ErrorMessage.h"

namespace arl {
namespace {

constexpr const char* kTitle = "Auralith";

// Held by shared_ptr in both the waiter and the posted lambda, so it outlives whichever side ends
// first. The lambda may still run after OfferUpdate has returned on abort.
struct Answer {
  std::mutex mutex;
  std::condition_variable cv;
  bool given = false;
  bool yes = false;
};

// Keeps byte counts within the progress bar's int range.
int Kilobytes(uint64_t bytes) { return static_cast<int>(std::min<uint64_t>(bytes / 1024, 0x7fffffff)); }

}  // namespace

TQtUpdateUi::TQtUpdateUi(QObject* parent) : QObject(parent) {}

TQtUpdateUi::~TQtUpdateUi() { delete progress_; }

bool TQtUpdateUi::OfferUpdate(const std::string& installed, const std::string& offered) {
  auto answer = std::make_shared<Answer>();
  const std::string text = "A new version of Auralith is available: " + offered + " (you have " + installed +
                           ").\nDo you want to download it now? It will be installed when you close Auralith.";
  QMetaObject::invokeMethod(
      this,
      [answer, text] {
        const bool yes = ShowText(text, kTitle, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes;
        {
          std::lock_guard<std::mutex> lock(answer->mutex);
          answer->given = true;
          answer->yes = yes;
        }
        answer->cv.notify_all();
      },
      Qt::QueuedConnection);
  // Polls in 50 ms slices because nothing notifies the condition variable when an abort is
  // requested.
  std::unique_lock<std::mutex> lock(answer->mutex);
  while (!answer->given) {
    // An abort counts as a No, even while the question may still be on screen.
    if (DownLoadAbortRequested()) return false;
    answer->cv.wait_for(lock, std::chrono::milliseconds(50));
  }
  return answer->yes;
}

void TQtUpdateUi::Progress(uint64_t received, uint64_t total) {
  QMetaObject::invokeMethod(
      this,
      [this, received, total] {
        // Built on the first report, so a download that reports no progress shows no dialog.
        if (!progress_) {
          progress_ = new QProgressDialog(QStringLiteral("Downloading the Auralith update..."),
                                          QStringLiteral("&Cancel"), 0, Kilobytes(total));
          progress_->setObjectName(QStringLiteral("UpdateProgressDialog"));
          progress_->setWindowTitle(QString::fromLatin1(kTitle));
          // Shown at once; with auto close and reset off, it stays at the maximum until
          // DownloadEnded.
          progress_->setMinimumDuration(0);
          progress_->setAutoClose(false);
          progress_->setAutoReset(false);
          // Cancel turns into the checker's abort request rather than closing anything here.
          connect(progress_, &QProgressDialog::canceled, this, [] { AbortDownLoadProcess(); });
          progress_->show();
        }
        // The maximum is set on every report in case the total changes. Values are in KiB:
        // 5,000,000 bytes becomes 4882.
        progress_->setMaximum(Kilobytes(total));
        progress_->setValue(Kilobytes(received));
      },
      Qt::QueuedConnection);
}

void TQtUpdateUi::DownloadEnded() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The QPointer clears itself, so the destructor's later delete does nothing.
        delete progress_;
      },
      Qt::QueuedConnection);
}

void TQtUpdateUi::Tell(const std::string& text, bool error) {
  QMetaObject::invokeMethod(
      this, [text, error] { ShowText(text, kTitle, error ? PromptIcon::Error : PromptIcon::Information); },
      Qt::QueuedConnection);
}

}  // namespace arl
