// "Wave Mute": the thin dialog over MuteChoice (three channel buttons, OK, Cancel, Help).
#pragma once

#include <QDialog>

#include <functional>

#include "SilenceSettings.h"

class QPushButton;
class QRadioButton;

class TMuteForm : public QDialog {
  Q_OBJECT
 public:
  TMuteForm(int channels, QWidget* parent = nullptr);
  const arl::tools::MuteChoice& choice() const { return choice_; }
  std::function<void(int)> onHelp;  // called with help context 31

  QRadioButton* BothRadioButton = nullptr;
  QRadioButton* LeftRadioButton = nullptr;
  QRadioButton* RightRadioButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 private:
  void ShowChecked();
  arl::tools::MuteChoice choice_;
};
