// One QApplication for GoogleTest suites that drive widgets, on the offscreen platform unless
// another one is chosen.
#pragma once

#include <QApplication>
#include <QInputDevice>

namespace arltest {

inline QApplication& QtApp() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The list of input devices must outlive the application: synthetic key events register a
  // device in it, which is unregistered when the application is torn down at exit.
  (void)QInputDevice::devices();
  static int argc = 1;
  static char name[] = "arltest";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace arltest
