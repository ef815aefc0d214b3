// One QApplication for GoogleTest suites that drive widgets, on the offscreen platform unless
// another one is chosen.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <utility>

#include "TestSupport.h"

namespace arltest {

// Qt's raster painter hands large fills to the global thread pool. Its threads are detached and
// release their thread data only as they exit; ending them here, well before the program ends,
// and then letting every thread that is still on its way out finish, keeps the leak checker from
// catching one half-way through its exit. Threads that live on (a sound server's) are left be.
inline void DeleteApp(QApplication*& app) {
  QThreadPool::globalInstance()->waitForDone();
  delete app;
  app = nullptr;
  (void)WaitForOtherThreadsToEnd(std::chrono::milliseconds(300));
}

// Deletes the application after the last test, before the program's statics end, so that Qt's
// per-thread caches (fonts, glyphs) are released and the leak checker sees only our own leaks.
class DeleteAppAfterLastTest : public ::testing::Environment {
 public:
  explicit DeleteAppAfterLastTest(QApplication* app) : app_(app) {}
  void TearDown() override { DeleteApp(app_); }

 private:
  QApplication* app_;
};

inline QApplication& QtApp() {
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The list of input devices must outlive the application: synthetic key events register a
  // device in it, which is unregistered when the application is torn down.
  (void)QInputDevice::devices();
  static int argc = 1;
  static char name[] = "arltest";
  static char* argv[] = {name, nullptr};
  auto* app = new QApplication(argc, argv);
  ::testing::AddGlobalTestEnvironment(new DeleteAppAfterLastTest(app));
  return *app;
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
  void TearDown() override { DeleteApp(app_); }

 private:
  int argc_ = 1;
  char name_[16] = "arltest";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

// Hands each modal window that comes up to `answer`, once, while the object lives (polled every
// `ms` milliseconds): for tests that drive real dialogs through a command that blocks in them.
class ModalAnswerer {
 public:
  ModalAnswerer(std::function<void(QWidget*)> answer, int ms) {
    QObject::connect(&poll_, &QTimer::timeout, [answer = std::move(answer)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal->property("answered").toBool()) return;
      modal->setProperty("answered", true);
      answer(modal);
    });
    poll_.start(ms);
  }

 private:
  QTimer poll_;
};

// The text of the button a message box draws as its default; empty when none.
inline QString DefaultButtonText(const QMessageBox& box) {
  for (QAbstractButton* b : box.buttons())
    if (auto* push = qobject_cast<QPushButton*>(b); push != nullptr && push->isDefault()) return push->text();
  return {};
}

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
