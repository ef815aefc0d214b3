#include "MainForm.h"

#include "ResultCodes.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(arl::kAppTitle));
  resize(800, 480);
}
