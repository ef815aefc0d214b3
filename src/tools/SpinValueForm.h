// The dialog of one number with an up/down step pair, OK, Cancel and Help, over a value object
// of SilenceSettings.h (Trim Silence, Insert Silence). The value decides the steps and whether
// OK may close the dialog; the dialog only moves text between the box and the value.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "HelpWindow.h"

class QHBoxLayout;

namespace arl::tools {

// Builds "caption [edit][up/down] unit" into a new row.
QHBoxLayout* NewSpinEditRow(QWidget* parent, const QString& caption, const QString& unit, QLineEdit*& edit,
                            QToolButton*& up, QToolButton*& down);
// Adds the OK / Cancel / Help row to `dialog`'s layout.
void AddOkCancelHelp(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

template <class Value>
class SpinValueForm : public QDialog {
 public:
  const Value& value() const { return value_; }
  std::function<void(int)> onHelp;

  QLineEdit* SilenceEdit = nullptr;
  QToolButton* UpButton = nullptr;
  QToolButton* DownButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* HelpButton = nullptr;

 protected:
  SpinValueForm(const char* title, const char* caption, const char* unit, int helpTopic, QWidget* parent)
      : QDialog(parent) {
    setWindowTitle(title);
    auto* row = NewSpinEditRow(this, caption, unit, SilenceEdit, UpButton, DownButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    AddOkCancelHelp(this, OkButton, CancelButton, HelpButton);
    Show();
    connect(UpButton, &QToolButton::clicked, this, [this] { Step(true); });
    connect(DownButton, &QToolButton::clicked, this, [this] { Step(false); });
    connect(OkButton, &QPushButton::clicked, this, [this] {
      value_.SetText(SilenceEdit->text().toStdString());
      const bool close = value_.Ok();
      Show();
      if (close) accept();  // otherwise the dialog stays open with the stored value
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
      value_.Cancel();
      Show();
      reject();
    });
    onHelp = [](int context) { arl::ShowHelp(context); };
    connect(HelpButton, &QPushButton::clicked, this, [this, helpTopic] {
      if (onHelp) onHelp(helpTopic);
    });
  }

 private:
  void Show() { SilenceEdit->setText(QString::fromStdString(value_.text())); }
  void Step(bool up) {
    value_.SetText(SilenceEdit->text().toStdString());
    up ? value_.StepUp() : value_.StepDown();
    Show();
  }
  Value value_;
};

}  // namespace arl::tools
