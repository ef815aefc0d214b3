// One QApplication for GoogleTest suites that drive widgets, on the offscreen platform unless
// another one is chosen.
#pragma once

#include <QApplication>

namespace arltest {

inline QApplication& QtApp() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "arltest";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace arltest
