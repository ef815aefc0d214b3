/*
 * Encodes one WAV file into one MP3 file behind a modal dialog. Prepare fills the encoder list for
 * the source, and Show runs the dialog. StartButtonClick stores the choice in settings and encodes
 * on a worker thread, through the LAME binding or the wavmp3 converter depending on the encoder
 * name. A 500 ms timer copies the worker's percent into the bar, and the worker posts its result
 * back so that ConversionFinished joins it and then accepts the dialog or reports the error.
 * Cancel, close and the destructor stop the worker and join it before the dialog goes away.
 */
#include "WaveToMp3ConversionForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

#include "CodeTables.h"
#include "ErrorMessage.h"
#include "ResultCodes.h"
#include "SettingsStore.h"
#include "WavMp3.h"

namespace {

constexpr int kMsgBitrateNotForRate = 233;
constexpr int kMsgAborted = 242;

// Lets an existing read-only destination be replaced.
void MakeWritable(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
}

}  // namespace

TWaveToMP3ConversionForm::TWaveToMP3ConversionForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Convert to MP3"));
  setObjectName(QStringLiteral("WaveToMP3ConversionForm"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* encoderLabel = new QLabel(QStringLiteral("&Encoder:"), this);
  row->addWidget(encoderLabel);
  EncoderComboBox = new QComboBox(this);
  EncoderComboBox->setObjectName(QStringLiteral("EncoderComboBox"));
  EncoderComboBox->setMinimumWidth(170);
  encoderLabel->setBuddy(EncoderComboBox);  // Alt+E; the "&" becomes the underline
  row->addWidget(EncoderComboBox, 1);
  auto* bitrateLabel = new QLabel(QStringLiteral("&Bitrate (kbit/s):"), this);
  row->addWidget(bitrateLabel);
  BitrateComboBox = new QComboBox(this);
  BitrateComboBox->setObjectName(QStringLiteral("BitrateComboBox"));
  bitrateLabel->setBuddy(BitrateComboBox);
  row->addWidget(BitrateComboBox);
  layout->addLayout(row);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  layout->addWidget(ProgressBar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  StartButton = new QPushButton(QStringLiteral("&Start"), this);
  StartButton->setObjectName(QStringLiteral("StartButton"));
  StartButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(StartButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  ProgressTimer.setInterval(500);
  connect(&ProgressTimer, &QTimer::timeout, this, &TWaveToMP3ConversionForm::ProgressTimerTimer);
  connect(StartButton, &QPushButton::clicked, this, &TWaveToMP3ConversionForm::StartButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TWaveToMP3ConversionForm::CancelButtonClick);
  connect(EncoderComboBox, &QComboBox::activated, this, &TWaveToMP3ConversionForm::EncoderChanged);
  // lame_ may be null. SetLameApi can replace it before Prepare, which passes it on to the encoder
  // helpers.
  lame_ = arl::SharedLameEnc();
}

TWaveToMP3ConversionForm::~TWaveToMP3ConversionForm() {
  // The worker captures this and writes lameControl_ and workerDone_, so it must end before those
  // members are destroyed.
  StopRunningConversion();
}

// Must run before Show. On a nonzero code from PrepareMp3Encoders both boxes stay empty and that
// code is returned.
int TWaveToMP3ConversionForm::Prepare(const std::string& source, const std::string& destination) {
  ProgressTimer.stop();
  ProgressBar->setValue(0);
  source_ = source;
  destination_ = destination;
  EncoderComboBox->clear();
  BitrateComboBox->clear();
  const int rc = arl::PrepareMp3Encoders(lame_, source, lists_);
  if (rc != 0) return rc;
  for (const auto& name : lists_.encoders) EncoderComboBox->addItem(QString::fromStdString(name));
  EncoderComboBox->setCurrentIndex(lists_.preferred);
  FillBitrates();
  // This first-entry selection does not last: showEvent calls FillBitrates again, which selects
  // the last entry.
  BitrateComboBox->setCurrentIndex(BitrateComboBox->count() > 0 ? 0 : -1);
  return 0;
}

// Clearing autoStartChecked_ lets the next showEvent redo its one-time setup. In "Save" mode the
// boxes start disabled so nothing can change before the automatic start.
bool TWaveToMP3ConversionForm::Show(const std::string& mode, int bitrateKbps) {
  cancelled_ = false;
  mode_ = mode;
  requestedBitrate_ = bitrateKbps;
  autoStartChecked_ = false;
  SetBoxesEnabled(mode_ != "Save");
  exec();
  return cancelled_;
}

void TWaveToMP3ConversionForm::SetBoxesEnabled(bool enabled) {
  EncoderComboBox->setEnabled(enabled);
  BitrateComboBox->setEnabled(enabled);
}

// Each item carries its kbit/s value as data, which StartButtonClick reads. An encoder with no
// bitrates leaves index -1 and Start disabled.
void TWaveToMP3ConversionForm::FillBitrates() {
  BitrateComboBox->clear();
  for (int rate : lists_.BitratesOf(EncoderComboBox->currentText().toStdString()))
    BitrateComboBox->addItem(QString::number(rate), rate);
  // The highest bitrate is preselected.
  BitrateComboBox->setCurrentIndex(BitrateComboBox->count() - 1);
  StartButton->setEnabled(BitrateComboBox->count() > 0);
}

void TWaveToMP3ConversionForm::EncoderChanged() { FillBitrates(); }

// The setup runs once per Show. In "Save" mode a supported bitrate is selected and a start is
// queued with a zero timer, so it runs after the dialog is on screen. If findData gives -1, the
// queued start returns at once.
void TWaveToMP3ConversionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (autoStartChecked_) return;
  autoStartChecked_ = true;
  FillBitrates();
  if (mode_ != "Save") return;
  const std::string encoder = EncoderComboBox->currentText().toStdString();
  if (arl::EncoderSupportsBitrate(lame_, encoder, source_, requestedBitrate_)) {
    BitrateComboBox->setCurrentIndex(BitrateComboBox->findData(requestedBitrate_));
    QTimer::singleShot(0, this, &TWaveToMP3ConversionForm::StartButtonClick);
  } else {
    SetBoxesEnabled(true);
  }
}

void TWaveToMP3ConversionForm::StartButtonClick() {
  // This guard makes a second click during a conversion, or a click with no bitrate chosen, do
  // nothing.
  if (running_ || BitrateComboBox->currentIndex() < 0) return;
  MakeWritable(destination_);
  ProgressBar->setValue(0);
  const std::string encoder = EncoderComboBox->currentText().toStdString();
  const int bitrate = BitrateComboBox->currentData().toInt();
  lastBitrate_ = bitrate;
  arl::SettingsStore settings(arl::kGroupSettings);
  settings.WriteString("MP3 Export Codec", encoder);
  settings.WriteInt("MP3 Export BitRate", bitrate);
  usingLame_ = arl::IsLameEncoder(encoder);

  StartButton->setEnabled(false);
  SetBoxesEnabled(false);
  running_ = true;
  lameControl_.percent = 0;
  lameControl_.stop = false;
  ProgressTimer.start();
  // The worker gets copies of these values and the bitrate, so it reads no dialog members apart
  // from lameControl_.
  const arl::LameEncApi* lame = lame_;
  const bool useLame = usingLame_;
  const std::string source = source_;
  const std::string destination = destination_;
  workerDone_ = false;
  worker_ = std::thread([this, lame, useLame, source, destination, bitrate] {
    int result;
    if (useLame) {
      result = arl::LameEncodeFile(lame, source, destination, bitrate, lameControl_);
    } else {
      // The converter takes bits per second: 128 kbit/s becomes 128000.
      result = arl::wavmp3::ConvertWaveFileToMp3(source.c_str(), destination.c_str(),
                                                 static_cast<uint32_t>(bitrate) * 1000u);
    }
    // workerDone_ is set before the result is posted, so the wait loop in StopRunningConversion
    // can end even if the posted call never runs.
    workerDone_ = true;
    // The result is queued to the dialog's thread, so widgets are touched only there.
    QMetaObject::invokeMethod(this, [this, result] { ConversionFinished(result); }, Qt::QueuedConnection);
  });
}

void TWaveToMP3ConversionForm::ProgressTimerTimer() {
  const int percent = usingLame_ ? lameControl_.percent.load() : arl::wavmp3::GetStatusWavToMP3();
  // The bar only moves forward and stays below 100: readings 40, 35 and 100 leave it at 40.
  if (percent < 100 && percent > ProgressBar->value()) ProgressBar->setValue(percent);
}

void TWaveToMP3ConversionForm::ConversionFinished(int result) {
  if (worker_.joinable()) worker_.join();
  if (!running_) return;  // already handled by Cancel
  running_ = false;
  ProgressTimer.stop();
  // On success the dialog is accepted, so Show returns false.
  if (result == 0) {
    ProgressBar->setValue(0);
    accept();
    return;
  }
  StartButton->setEnabled(true);
  if (result == arl::kLameDestinationBusy) {
    arl::ShowText("File is already open in some other application!", arl::kAppTitle, arl::PromptIcon::Error);
    return;
  }
  if (result == arl::kLameBitrateTooHigh) {
    arl::AskMessage(kMsgBitrateNotForRate, {}, arl::PromptIcon::None, arl::PromptButtons::Ok);
    return;
  }
  // Every other code goes through Mp3EncoderCodeToMessage.
  arl::ShowErrorMessage(arl::Mp3EncoderCodeToMessage(result));
}

void TWaveToMP3ConversionForm::StopRunningConversion() {
  if (!worker_.joinable()) return;
  // The LAME path reads this flag; the other encoder is stopped only through
  // StopConversionWavToMP3.
  lameControl_.stop = true;
  // The second encoder ignores a stop that arrives before it has started, so the request is
  // repeated until the worker ends.
  while (!workerDone_) {
    arl::wavmp3::StopConversionWavToMP3();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  worker_.join();
}

// cancelled_ is set even when nothing is running, so Show reports a cancel. running_ is cleared
// before the join, so the queued ConversionFinished returns early.
void TWaveToMP3ConversionForm::CancelButtonClick() {
  cancelled_ = true;
  if (running_) {
    ProgressTimer.stop();
    running_ = false;
    StopRunningConversion();
    arl::ShowErrorMessage(kMsgAborted);
  }
  QDialog::reject();
}

void TWaveToMP3ConversionForm::reject() {
  // Closing by the window's close button or Escape behaves as Cancel.
  CancelButtonClick();
}
