#include "ButtonRow.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace arl {

QHBoxLayout* NewButtonRow() {
  auto* row = new QHBoxLayout;
  row->addStretch();
  return row;
}

QPushButton* AddRowButton(QWidget* parent, QHBoxLayout* row, const char* caption, const char* name) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // The stretch is the row's first item, so the first button is item 1.
  button->setDefault(row->count() == 1);
  row->addWidget(button);
  return button;
}

}  // namespace arl
