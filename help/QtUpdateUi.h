// The update check's conversation with the user, on the main thread: the offer of a newer version
// (a Yes/No question), the download's progress with a Cancel button, and the results. The check
// calls in from its worker; each call is carried to the main thread and the worker waits for an
// answer only where one is needed, giving up when the check is aborted.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include "UpdateCheck.h"



namespace arl {

class TQtUpdateUi : public QObject, public UpdateUi {
  Q_OBJECT
 public:
  explicit TQtUpdateUi(QObject* parent = nullptr);
  ~TQtUpdateUi() override;

  bool OfferUpdate(const std::string& installed, const std::string& offered) override;
  void Progress(uint64_t received, uint64_t total) override;
  void DownloadEnded() override;
  void Tell(const std::string& text, bool error) override;

  // The progress dialog while a download runs (tests press its Cancel button).
  QProgressDialog* ProgressDialog() const { return progress_; }

 private:
  QPointer<QProgressDialog> progress_;
};

}  // namespace arl
