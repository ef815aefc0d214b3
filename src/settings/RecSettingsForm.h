// "Choose Format": the thin dialog over RecSettingsLogic.
#pragma once

#include <QDialog>

#include <functional>

#include "RecSettingsLogic.h"

class QComboBox;
class QPushButton;

class TRecSettingsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TRecSettingsForm(arl::RecSettingsLogic& logic, QWidget* parent = nullptr);
  // Rebuilds the lists for a recording device (at start-up and after the device changed).
  void BuildLists(int device);
  std::function<void(int)> onHelp;  // called with help context 37; shows its help page unless replaced

  QComboBox* RecordingSamplingRateComboBox = nullptr;
  QComboBox* RecordingBitRateComboBox = nullptr;
  QComboBox* RecordingChannelComboBox = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 private:
  void FromLogic();
  arl::RecSettingsLogic& logic_;
};
