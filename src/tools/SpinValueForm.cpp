/*
 * Builds the shared parts of the silence dialogs. One part is a spin-edit row: a label, an edit
 * box, an up/down arrow pair and an optional unit label. The other is a row of OK, Cancel and Help
 * buttons appended to a dialog's existing layout.
 */
#include "SpinValueForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ButtonRow.h"

namespace arl::tools {

QHBoxLayout* NewSpinEditRow(QWidget* parent, const QString& caption, const QString& unit, QLineEdit*& edit,
                            QToolButton*& up, QToolButton*& down) {
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(caption, parent);
  edit = new QLineEdit(parent);
  edit->setObjectName("SilenceEdit");
  // The buddy lets the caption's & mnemonic move focus to the edit box.
  label->setBuddy(edit);
  up = new QToolButton(parent);
  up->setObjectName("UpButton");
  up->setArrowType(Qt::UpArrow);
  down = new QToolButton(parent);
  down->setObjectName("DownButton");
  down->setArrowType(Qt::DownArrow);
  auto* steps = new QVBoxLayout;
  steps->setSpacing(0);
  steps->addWidget(up);
  steps->addWidget(down);
  row->addWidget(label);
  row->addWidget(edit);
  row->addLayout(steps);
  // An empty unit, as for Trim Silence, adds no label.
  if (!unit.isEmpty()) row->addWidget(new QLabel(unit, parent));
  return row;
}

void AddOkCancelHelp(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help) {
  auto* buttons = arl::NewButtonRow();
  ok = arl::AddRowButton(dialog, buttons, "OK", "OkButton");
  cancel = arl::AddRowButton(dialog, buttons, "Cancel", "CancelButton");
  help = arl::AddRowButton(dialog, buttons, "&Help", "HelpButton");
  // The row is added only when the dialog already has a box layout, so callers must create theirs
  // first.
  if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout())) box->addLayout(buttons);
}

}  // namespace arl::tools
