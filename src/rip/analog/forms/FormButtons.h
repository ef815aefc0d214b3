// Small helpers the analog-ripping dialogs share to build their rows of named buttons and texts.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace arl::analog {

// A button with the caption and object name, added to `row` when one is given.
inline QPushButton* NamedButton(const char* caption, const char* name, QWidget* parent, QHBoxLayout* row = nullptr) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  if (row != nullptr) row->addWidget(b);
  return b;
}

inline QLabel* WrappedText(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace arl::analog
