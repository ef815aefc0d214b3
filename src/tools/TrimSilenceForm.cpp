/*
 * Builds a "Trim Silence" dialog over a TrimSilenceValue: a spin-edit row with no unit, then OK,
 * Cancel and Help. Each action first copies the edit box into the value, then shows the value's
 * text again, so the box always shows what the value decided. OK always accepts, Cancel restores
 * the accepted value's text, and Help passes context 19 only when onHelp is set.
 */
#include "TrimSilenceForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ButtonRow.h"
#include "SpinEdit.h"

TTrimSilenceForm::TTrimSilenceForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Trim Silence");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arl::tools::NewSpinEditRow(this, "&Silence (% of Maximum)", {}, SilenceEdit, UpButton, DownButton));
  auto* buttons = arl::NewButtonRow();
  OkButton = arl::AddRowButton(this, buttons, "OK", "OkButton");
  CancelButton = arl::AddRowButton(this, buttons, "Cancel", "CancelButton");
  HelpButton = arl::AddRowButton(this, buttons, "&Help", "HelpButton");
  layout->addLayout(buttons);
  SilenceEdit->setText(QString::fromStdString(value_.text()));
  connect(UpButton, &QToolButton::clicked, this, [this] { Step(true); });
  connect(DownButton, &QToolButton::clicked, this, [this] { Step(false); });
  connect(OkButton, &QPushButton::clicked, this, [this] {
    value_.SetText(SilenceEdit->text().toStdString());
    storeResult_ = value_.Ok();
    SilenceEdit->setText(QString::fromStdString(value_.text()));
    accept();
  });
  connect(CancelButton, &QPushButton::clicked, this, [this] {
    value_.Cancel();
    SilenceEdit->setText(QString::fromStdString(value_.text()));
    reject();
  });
  connect(HelpButton, &QPushButton::clicked, this, [this] {
    if (onHelp) onHelp(19);
  });
}

void TTrimSilenceForm::Step(bool up) {
  // Stepping starts from what is typed, not from the last accepted value.
  value_.SetText(SilenceEdit->text().toStdString());
  up ? value_.StepUp() : value_.StepDown();
  SilenceEdit->setText(QString::fromStdString(value_.text()));
}
