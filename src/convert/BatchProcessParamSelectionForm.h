// The settings dialog of File > Batch Export: output format, destination folder and the two
// options. The settings last for the program's run (they are not stored).
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace arl {

struct BatchSettings {
  int formatIndex = 0;  // 0 MP3, 1 WMA
  std::string folder;   // empty: the temporary-files folder
  bool editSongInfo = false;
  bool overwrite = false;
};

}  // namespace arl

class TBatchProcessParamSelectionForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBatchProcessParamSelectionForm(QWidget* parent = nullptr);

  // Shows the dialog filled from the settings (an empty folder becomes `tempFolder`). True when
  // the user pressed Next with an existing folder; the settings then hold the choices.
  bool Execute(const std::string& tempFolder);

  arl::BatchSettings Settings;

  QComboBox* FormatSelectionComboBox = nullptr;
  QLineEdit* SaveLocationEditBox = nullptr;
  QPushButton* FolderButton = nullptr;
  QCheckBox* EditMp3TagInfoCheckBox = nullptr;
  QCheckBox* Overwrightcheckbox = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void FolderButtonClick();
  void NextButtonClick();

 private:
  bool browsing_ = false;
};
