#include <QApplication>

#include "MainForm.h"
#include "Prompt.h"
#include "QtPromptHost.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  arl::QtPromptHost prompts;
  arl::SetPromptHost(&prompts);
  TMainForm mainForm;
  mainForm.show();
  const int rc = QApplication::exec();
  arl::SetPromptHost(nullptr);
  return rc;
}
