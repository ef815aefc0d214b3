// The row every conversion progress dialog shows: a 0..100 progress bar and a Cancel button.
#pragma once

class QDialog;
class QProgressBar;
class QPushButton;

namespace arl {

void BuildProgressRow(QDialog* dialog, QProgressBar*& progressBar, QPushButton*& cancelButton);

}  // namespace arl
