/*
 * Runs one export on a worker thread while the dialog stays responsive. Start checks the name and
 * launches the worker. A 200 ms timer calls Poll, which copies progress into the bar and, once the
 * worker reports finished, joins it and acts on its code. reject turns Cancel into a request the
 * worker sees. The four int32 job words are plain fields shared with the worker, so their
 * addresses go to the encoder as they are.
 */
#include "RaExportDialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <atomic>

#include "EncoderLoader.h"

namespace vtwav2ra {
namespace {

// Both threads touch the job words only through these two helpers, so no word is read while it is
// half written.
int32_t Load(const int32_t& word) { return std::atomic_ref<const int32_t>(word).load(); }
void Store(int32_t& word, int32_t value) { std::atomic_ref<int32_t>(word).store(value); }

}  // namespace

RaExportDialog::RaExportDialog(QWidget* owner, const std::string& wavPath, const std::string& raPath)
    : QDialog(owner), wavPath_(wavPath) {
  setObjectName(QStringLiteral("RaExportDialog"));
  setWindowTitle(QStringLiteral("Export to RealAudio"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Source:"), this), 0, 0);
  grid->addWidget(new QLabel(QString::fromStdString(wavPath), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("RealAudio file:"), this), 1, 0);
  FileNameEdit = new QLineEdit(QString::fromStdString(raPath), this);
  FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  FileNameEdit->setMinimumWidth(320);
  grid->addWidget(FileNameEdit, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Format:"), this), 2, 0);
  grid->addWidget(new QLabel(QString::fromLatin1(kRaFormatText), this), 2, 1);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  grid->addWidget(ProgressBar, 3, 0, 1, 2);
  StatusLabel = new QLabel(this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  StatusLabel->setWordWrap(true);
  grid->addWidget(StatusLabel, 4, 0, 1, 2);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  StartButton = new QPushButton(QStringLiteral("&Start"), this);
  StartButton->setObjectName(QStringLiteral("StartButton"));
  StartButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  row->addWidget(StartButton);
  row->addWidget(CancelButton);
  grid->addLayout(row, 5, 0, 1, 2);

  timer_.setInterval(200);
  connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
  connect(StartButton, &QPushButton::clicked, this, [this] { Start(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { reject(); });
  if (QFileInfo::exists(FileNameEdit->text()))
    StatusLabel->setText(QStringLiteral("The file exists and will be replaced."));
}

RaExportDialog::~RaExportDialog() { StopWorker(); }

std::string RaExportDialog::RaPath() const { return FileNameEdit->text().toStdString(); }

void RaExportDialog::Start() {
  // While a worker is running, a second Start does nothing, so at most one thread writes the job
  // words.
  if (worker_.joinable()) return;
  const std::string raPath = RaPath();
  // 260 matches the caller's path buffer, which must also hold the terminator, so at most 259
  // characters fit.
  if (raPath.empty() || raPath.size() >= 260) {
    StatusLabel->setText(QStringLiteral("Enter a RealAudio file name (shorter than 260 characters)."));
    return;
  }
  FileNameEdit->setEnabled(false);
  StartButton->setEnabled(false);
  StatusLabel->setText(QStringLiteral("Exporting..."));
  // The words are reset before the thread starts, so a retry after a failure does not see the
  // previous run's finished flag or cancel request.
  Store(progress_, 0);
  Store(cancel_, 0);
  Store(finished_, 0);
  worker_ = std::thread([this, raPath] {
    // code_ is stored before finished_, so a Poll that reads finished_ as 1 also reads the final
    // code.
    Store(code_, EncodeWithEncoderLibrary(wavPath_, raPath, {&progress_, &cancel_}));
    Store(finished_, 1);
  });
  timer_.start();
}

void RaExportDialog::Poll() {
  ProgressBar->setValue(Load(progress_));
  if (Load(finished_) == 0) return;
  timer_.stop();
  // The worker has already set finished_, so the join only waits for the lambda to return.
  worker_.join();
  const int code = Load(code_);
  if (code == 0) {
    outcome_ = 0;
    ProgressBar->setValue(100);
    accept();
    return;
  }
  if (code == pcmtowma::kCancelled) {
    // The base reject closes the dialog with outcome_ still 129, which RAExport reports as
    // cancelled.
    QDialog::reject();
    return;
  }
  // The dialog stays open so the user can change the name and try again.
  StatusLabel->setText(QString::fromStdString(FailureText(code)));
  ProgressBar->setValue(0);
  FileNameEdit->setEnabled(true);
  StartButton->setEnabled(true);
}

void RaExportDialog::reject() {
  if (worker_.joinable()) {
    // Ask the encoder to stop; the poll closes the dialog once it has.
    Store(cancel_, 1);
    StatusLabel->setText(QStringLiteral("Cancelling..."));
    return;
  }
  QDialog::reject();
}

void RaExportDialog::StopWorker() {
  if (!worker_.joinable()) return;
  // The worker captures this, so the destructor has it cancelled and joined before the members it
  // writes are destroyed.
  Store(cancel_, 1);
  worker_.join();
}

}  // namespace vtwav2ra
