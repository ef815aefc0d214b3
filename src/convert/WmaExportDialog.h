// What the two WMA export dialogs share: the binding to PCMtoWMA made at creation, the format
// list for the source with the remembered choice, the export job run on a worker and polled
// every 500 ms, Cancel, and the refusal to close while an export runs.
#pragma once

#include <QDialog>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "ExportNames.h"
#include "PcmToWmaBinding.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The export job shared with the worker; the four numbers are written by the library.
struct TParamToWMAStruct {
  std::string source;
  std::string destination;
  int32_t formatIndex = 0;
  std::string codecName;
  int32_t progress = 0;
  int32_t status = 0;  // 0 idle, 1 running, 2 cancelled, 3 finished, 4 failed
  int32_t cancel = 0;
  int32_t result = 0;
};

namespace arl {

inline constexpr const char* kWmaCodecName = "Windows Media Audio 9";
inline constexpr int kWmaExportHelpTopic = 50;

// The entry to preselect among `count` formats for a source at `sourceRate` Hz, from the two
// remembered values (nullopt: unreadable). `rateToRemember` gets the rate to store on closing.
int ChooseWmaFormatIndex(std::optional<int64_t> rememberedRate, std::optional<int64_t> rememberedIndex,
                         uint32_t sourceRate, int count, int64_t& rateToRemember);

class WmaExportDialog : public QDialog {
  Q_OBJECT
 public:
  ~WmaExportDialog() override;

  QLineEdit* FileNameEdit = nullptr;
  QPushButton* BrowseButton = nullptr;
  QComboBox* OutputFormatComboBox = nullptr;
  QPushButton* ExportButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QTimer ConversionTimer;
  std::function<void(int)> onHelp;  // called with the help context

  void ExportButtonClick();
  virtual void CancelButtonClick();

  // 0, or the binding's 487/485.
  int BindResult() const { return bindResult_; }
  const TParamToWMAStruct& Job() const { return job_; }
  bool Running() const { return ConversionTimer.isActive(); }

  void done(int result) override;

 protected:
  explicit WmaExportDialog(QWidget* parent);

  // Steps before the dialog is shown: the codec offer when the library is missing, the format
  // list and the preselection. False when the dialog must not be shown (a message was shown).
  bool PrepareToShow(const std::string& fileNameBox, const std::string& source);
  // Fills the job from the controls and starts the worker.
  void StartExport();
  void SetControlsEnabled(bool enabled);

  // The menu dialog checks the name and asks before replacing; the twin does not.
  virtual bool DestinationAccepted() { return true; }
  virtual void ExportStarted() {}
  // Status 3: what the dialog says about a finished export.
  virtual void ReportSuccess() {}

  TParamToWMAStruct job_;

 private:
  void ConversionTimerTimer();
  void JoinWorker();
  int32_t Status() const;
  void SaveChoice();

  PcmToWmaBinding binding_;
  int bindResult_ = 0;
  int64_t rememberedRate_ = 0;
  std::atomic<bool> workerDone_{true};
  std::thread worker_;
};

}  // namespace arl
