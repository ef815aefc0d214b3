// "Preferences": the thin dialog over PreferencesLogic.
#pragma once

#include <QDialog>

#include <functional>

#include "PreferencesLogic.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TPreferencesForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPreferencesForm(arl::PreferencesLogic& logic, QWidget* parent = nullptr);
  // Called with the help context of the dialog (16); shows that help page unless replaced.
  std::function<void(int)> onHelp;

  QLineEdit* TempPathEdit = nullptr;
  QPushButton* DefaultTempPathButton = nullptr;
  QCheckBox* TestLevelsCheckBox = nullptr;
  QComboBox* OutputDevicesComboBox = nullptr;
  QComboBox* InputDevicesComboBox = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FromLogic();
  void ToLogic();
  arl::PreferencesLogic& logic_;
};
