/*
 * Base dialog for WMA export through the PcmToWma library binding. PrepareToShow lists the formats
 * the library offers for the source and preselects the remembered one. StartExport runs
 * ConvertFileToWMA on a worker thread, while a 500 ms timer polls the shared job record for
 * progress and final status. The library writes job_ on the worker and the UI thread reads it
 * through atomic loads and stores. Subclasses supply DestinationAccepted, ReportSuccess and
 * ExportStarted and decide when StartExport runs; done keeps the dialog open while an uncancelled
 * export is active and saves the format choice on close.
 */
#include "WmaExportDialog.h"

#include "HelpWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ButtonRow.h"
#include "ErrorMessage.h"
#include "SettingsStore.h"
#include "VendorPages.h"
#include "WaveFile.h"

namespace arl {
namespace {

constexpr const char* kLastRate = "Last WMA Sampling Rate Selected";
constexpr const char* kLastIndex = "Last WMA Format Index Selected";

// The library writes these words through raw pointers on the worker while the timer reads them on
// the UI thread; atomic_ref gives atomic access without changing the record's plain int32_t
// fields.
int32_t Load(const int32_t& word) { return std::atomic_ref<const int32_t>(word).load(); }
void Store(int32_t& word, int32_t value) { std::atomic_ref<int32_t>(word).store(value); }

}  // namespace

// The remembered index is reused only when the remembered rate equals the source rate and the
// index lies in 0..count-1; otherwise the last format is chosen. With 44100 remembered, index 2
// and five formats: a 44100 source gives 2, a 48000 source gives 4 and remembers 48000, and a
// remembered index of 7 gives 4.
int ChooseWmaFormatIndex(std::optional<int64_t> rememberedRate, std::optional<int64_t> rememberedIndex,
                         uint32_t sourceRate, int count, int64_t& rateToRemember) {
  const int last = count - 1;
  rateToRemember = rememberedRate.value_or(sourceRate);
  if (!rememberedRate || !rememberedIndex) {
    rateToRemember = sourceRate;
    return last;
  }
  if (*rememberedRate != static_cast<int64_t>(sourceRate)) {
    rateToRemember = sourceRate;
    return last;
  }
  if (*rememberedIndex < 0 || *rememberedIndex > last) return last;
  return static_cast<int>(*rememberedIndex);
}

WmaExportDialog::WmaExportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Export Sound to WMA"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("WMA Filename "), this), 0, 0);
  FileNameEdit = new QLineEdit(this);
  FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  FileNameEdit->setMinimumWidth(320);
  grid->addWidget(FileNameEdit, 0, 1);
  BrowseButton = new QPushButton(QStringLiteral("&Browse..."), this);
  BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
  grid->addWidget(BrowseButton, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Output Format"), this), 1, 0);
  OutputFormatComboBox = new QComboBox(this);
  OutputFormatComboBox->setObjectName(QStringLiteral("OutputFormatComboBox"));
  grid->addWidget(OutputFormatComboBox, 1, 1, 1, 2);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  grid->addWidget(ProgressBar, 2, 0, 1, 3);
  QHBoxLayout* row = NewButtonRow();
  ExportButton = AddRowButton(this, row, "&Export", "ExportButton");
  CancelButton = AddRowButton(this, row, "&Cancel", "CancelButton");
  HelpButton = AddRowButton(this, row, "&Help", "HelpButton");
  grid->addLayout(row, 3, 0, 1, 3);

  ConversionTimer.setInterval(500);
  connect(&ConversionTimer, &QTimer::timeout, this, &WmaExportDialog::ConversionTimerTimer);
  connect(ExportButton, &QPushButton::clicked, this, &WmaExportDialog::ExportButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  onHelp = [](int context) { arl::ShowHelp(context); };
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(kWmaExportHelpTopic);
  });
  // The bind result is kept, and every PrepareToShow checks it; after a failed bind each show
  // offers the codec download instead.
  bindResult_ = binding_.Bind();
}

WmaExportDialog::~WmaExportDialog() {
  if (worker_.joinable()) {
    // Destroying a joinable std::thread terminates the program, so cancel is requested and the
    // worker is joined first.
    Store(job_.cancel, 1);
    worker_.join();
  }
}

bool WmaExportDialog::PrepareToShow(const std::string& fileNameBox, const std::string& source) {
  const PcmToWmaApi* api = binding_.api();
  if (bindResult_ != 0 || api == nullptr) {
    OfferWmaCodecDownload();
    return false;
  }
  // The worker reads job_, so it must end before the record is reset.
  JoinWorker();
  job_ = TParamToWMAStruct{};
  job_.codecName = kWmaCodecName;
  job_.source = source;
  FileNameEdit->setText(QString::fromStdString(fileNameBox));

  // The formats the library offers for the source.
  OutputFormatComboBox->clear();
  WaveFormat format;
  if (ProbeWaveFormat(source, format) != kWaveOk) {
    ShowErrorMessage(kMsgWmaNoFormat);
    return false;
  }
  const auto block = format.Serialize();
  int32_t count = 0;
  int code = api->GetNumDestFormatsSupported(kWmaCodecName, block.data(), &count);
  for (int32_t i = 0; code == 0 && i < count; ++i) {
    // The buffer is terminated afterwards in case the library fills all 1024 bytes without a
    // terminator.
    char text[1024] = {};
    code = api->GetDestFormatDetail(kWmaCodecName, block.data(), i, text);
    text[sizeof text - 1] = '\0';
    if (code == 0) OutputFormatComboBox->addItem(QString::fromUtf8(text));
  }
  // A library that reports zero formats is treated as code 4, so it takes the same error-message
  // path.
  if (code == 0 && count <= 0) code = 4;
  if (code != 0) {
    const int message = WmaExportResultMessage(code);
    ShowErrorMessage(message != 0 ? message : kMsgWmaNoFormat);
    return false;
  }

  // The remembered choice.
  SettingsStore settings(kGroupSettings);
  // If the settings cannot be opened, both values become nullopt and the last format is chosen.
  if (settings.openResult() != 0) ShowErrorMessage(kMsgRegistryKeyNotOpened);
  const auto rate = settings.openResult() == 0 ? settings.ReadInt(kLastRate) : std::nullopt;
  const auto index = settings.openResult() == 0 ? settings.ReadInt(kLastIndex) : std::nullopt;
  OutputFormatComboBox->setCurrentIndex(
      ChooseWmaFormatIndex(rate, index, format.samplesPerSec, OutputFormatComboBox->count(), rememberedRate_));

  SetControlsEnabled(true);
  ConversionTimer.stop();
  ProgressBar->setValue(0);
  return true;
}

void WmaExportDialog::SetControlsEnabled(bool enabled) {
  FileNameEdit->setEnabled(enabled);
  BrowseButton->setEnabled(enabled);
  OutputFormatComboBox->setEnabled(enabled);
  ExportButton->setEnabled(enabled);
}

void WmaExportDialog::ExportButtonClick() {
  if (Running() || binding_.api() == nullptr) return;
  if (!DestinationAccepted()) return;
  StartExport();
}

// Every job field is reset before the thread starts, so the timer never sees the previous run's
// final status. ExportStarted runs first; for example, the burn form clears AskForFormat there.
void WmaExportDialog::StartExport() {
  JoinWorker();
  job_.destination = FileNameEdit->text().toStdString();
  job_.formatIndex = OutputFormatComboBox->currentIndex();
  job_.codecName = kWmaCodecName;
  job_.progress = 0;
  job_.status = 0;
  job_.cancel = 0;
  job_.result = 0;
  SetControlsEnabled(false);
  ConversionTimer.start();
  ExportStarted();
  const PcmToWmaApi* api = binding_.api();
  workerDone_ = false;
  worker_ = std::thread([this, api] {
    const int result = api->ConvertFileToWMA(job_.source.c_str(), job_.destination.c_str(), job_.formatIndex,
                                             job_.codecName.c_str(), &job_.progress, &job_.status, &job_.cancel,
                                             &job_.result);
    // The return value replaces whatever the library wrote to result through the pointer.
    Store(job_.result, result);
    workerDone_ = true;
  });
}

// The status codes are 0 for not yet running, 1 for running with progress, 2 for aborted, 3 for
// finished and 4 for failed.
int32_t WmaExportDialog::Status() const {
  const int32_t status = Load(job_.status);
  // A library that gave up before it started counts as failed.
  if ((status == 0 || status == 1) && workerDone_) return 4;
  return status;
}

void WmaExportDialog::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

void WmaExportDialog::ConversionTimerTimer() {
  const int32_t status = Status();
  if (status == 0) return;
  if (status == 1) {
    ProgressBar->setValue(Load(job_.progress));
    return;
  }
  JoinWorker();
  ConversionTimer.stop();
  if (status == 4) {
    ProgressBar->setValue(0);
    job_.status = 0;
    ShowErrorMessage(WmaExportResultMessage(job_.result));
    done(QDialog::Rejected);
    return;
  }
  if (status == 3) ProgressBar->setValue(100);
  ProgressBar->setValue(0);
  if (status == 2) {
    ShowText("Conversion Process Aborted!", "Warning!", PromptIcon::Warning);
    done(QDialog::Rejected);
  } else {
    ReportSuccess();
    done(QDialog::Accepted);
  }
}

void WmaExportDialog::CancelButtonClick() {
  if (Running()) {
    // While an export runs, Cancel only raises the flag; the dialog closes once the timer sees the
    // library's final status.
    Store(job_.cancel, 1);
    return;
  }
  done(QDialog::Rejected);
}

void WmaExportDialog::done(int result) {
  if (Running()) {
    // Closing is refused only while the worker is alive and no cancel was requested; after a
    // cancel the worker is joined and the dialog closes.
    if (!workerDone_ && Load(job_.cancel) == 0) {
      ShowText("Conversion Process is active. You can not close!", "Warning!", PromptIcon::Warning);
      return;
    }
    // A cancelled export ends at the library's next block.
    JoinWorker();
    ConversionTimer.stop();
  }
  SaveChoice();
  QDialog::done(result);
}

// The stored rate is the source rate chosen by ChooseWmaFormatIndex, so the stored index is reused
// next time only for a source with the same rate.
void WmaExportDialog::SaveChoice() {
  SettingsStore settings(kGroupSettings);
  if (settings.WriteInt(kLastRate, rememberedRate_) != 0 ||
      settings.WriteInt(kLastIndex, OutputFormatComboBox->currentIndex()) != 0)
    ShowErrorMessage(kMsgRegistryWriteFailed);
}

}  // namespace arl
