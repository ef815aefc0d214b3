// The row of dialog buttons at the bottom right of a dialog (OK, Cancel, Help and the like).
#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace arl {

// An empty row that pushes its buttons to the right.
QHBoxLayout* NewButtonRow();
// Adds a button named `name` with `caption` to `row`; the first button added is the default one.
QPushButton* AddRowButton(QWidget* parent, QHBoxLayout* row, const char* caption, const char* name);

}  // namespace arl
