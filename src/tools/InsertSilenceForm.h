// "Insert Silence": the thin dialog over InsertSilenceValue (edit box with up/down steps, OK,
// Cancel, Help).
#pragma once

#include <QDialog>

#include <functional>

#include "SilenceSettings.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TInsertSilenceForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInsertSilenceForm(QWidget* parent = nullptr);
  const arl::tools::InsertSilenceValue& value() const { return value_; }
  std::function<void(int)> onHelp;  // called with help context 99

  QLineEdit* SilenceEdit = nullptr;
  QToolButton* UpButton = nullptr;
  QToolButton* DownButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 private:
  void Step(bool up);
  arl::tools::InsertSilenceValue value_;
};
