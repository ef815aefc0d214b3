// One QApplication for GoogleTest suites that drive widgets, on the offscreen platform unless
// another one is chosen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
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

// The same application as a GoogleTest environment: made before the first test and deleted after
// the last, so Qt's caches (fonts, thread data) are released before the program's statics are.
// Register once per test program:
//   [[maybe_unused]] auto* const kApp = ::testing::AddGlobalTestEnvironment(new arltest::QtAppEnvironment);
class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)QInputDevice::devices();
    if (QApplication::instance() == nullptr) app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[16] = "arltest";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed; false on the timeout.
template <typename F>
bool WaitUntil(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace arltest
