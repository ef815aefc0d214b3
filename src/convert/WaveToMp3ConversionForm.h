// The MP3 export dialog: encodes one PCM WAV file into one MP3 file with the chosen encoder and
// bitrate on a worker thread, with progress and Cancel. Every place that writes MP3 uses it.
#pragma once

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>

#include "LameEncode.h"
#include "Mp3EncoderChoice.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TWaveToMP3ConversionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TWaveToMP3ConversionForm(QWidget* parent = nullptr);
  ~TWaveToMP3ConversionForm() override;

  // 0 when ready to show; -1 when no encoder can produce MP3 from `source` (a message was shown).
  int Prepare(const std::string& source, const std::string& destination);
  // Shows the dialog modally. Mode "Save" encodes at `bitrateKbps` without asking when the
  // preselected encoder supports it. Returns the cancelled flag.
  bool Show(const std::string& mode, int bitrateKbps);
  // The bitrate of the last conversion started, kbit/s.
  int LastBitrate() const { return lastBitrate_; }

  // The encoder library binding used (tests point it elsewhere); null: LAME not available.
  void SetLameApi(const arl::LameEncApi* api) { lame_ = api; }

  QComboBox* EncoderComboBox = nullptr;
  QComboBox* BitrateComboBox = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* StartButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QTimer ProgressTimer;

  void StartButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void FillBitrates();
  void EncoderChanged();
  void ProgressTimerTimer();
  void ConversionFinished(int result);
  void StopRunningConversion();
  void SetBoxesEnabled(bool enabled);

  const arl::LameEncApi* lame_ = nullptr;
  arl::Mp3EncoderLists lists_;
  std::string source_;
  std::string destination_;
  std::string mode_;
  int requestedBitrate_ = 0;
  int lastBitrate_ = 0;
  bool cancelled_ = false;
  bool usingLame_ = false;
  bool running_ = false;
  bool autoStartChecked_ = false;
  arl::LameEncodeControl lameControl_;
  std::atomic<bool> workerDone_{true};
  std::thread worker_;
};
