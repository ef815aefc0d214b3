// The edit box with an up/down step pair that the silence dialogs share.
#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QWidget;

namespace arl::tools {

// Builds "caption [edit][▲▼] unit" into a new row; the widgets get the given object names.
QHBoxLayout* NewSpinEditRow(QWidget* parent, const QString& caption, const QString& unit, QLineEdit*& edit,
                            QToolButton*& up, QToolButton*& down);

}  // namespace arl::tools
