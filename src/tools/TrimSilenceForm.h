// "Trim Silence": the thin dialog over TrimSilenceValue (edit box with up/down steps, OK,
// Cancel, Help).
#pragma once

#include <QDialog>

#include <functional>

#include "SilenceSettings.h"

class QLineEdit;
class QPushButton;
class QToolButton;

class TTrimSilenceForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTrimSilenceForm(QWidget* parent = nullptr);
  const arl::tools::TrimSilenceValue& value() const { return value_; }
  // The store's message of the last OK (0, or a number the caller may log; never shown).
  int storeResult() const { return storeResult_; }
  std::function<void(int)> onHelp;  // called with help context 19

  QLineEdit* SilenceEdit = nullptr;
  QToolButton* UpButton = nullptr;
  QToolButton* DownButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 private:
  void Step(bool up);
  arl::tools::TrimSilenceValue value_;
  int storeResult_ = 0;
};
