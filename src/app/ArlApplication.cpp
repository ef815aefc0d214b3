#include "ArlApplication.h"

#include <exception>

#include "ErrorMessage.h"
#include "ResultCodes.h"

TArlApplication::TArlApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationDisplayName(QString::fromLatin1(arl::kAppTitle));
  setQuitOnLastWindowClosed(false);  // closing any of the three windows ends the program itself
}

bool TArlApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    arl::ShowText(error.what(), arl::kAppTitle, arl::PromptIcon::Error);
  } catch (...) {
    arl::ShowText("Unknown error.", arl::kAppTitle, arl::PromptIcon::Error);
  }
  return false;
}
