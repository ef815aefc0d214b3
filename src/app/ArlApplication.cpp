#include "ArlApplication.h"

#include <exception>

#include "ErrorMessage.h"
#include "ResultCodes.h"

TArlApplication::TArlApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // No application display name: the platform would append it to every window's caption, and
  // each window's caption is already complete.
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
