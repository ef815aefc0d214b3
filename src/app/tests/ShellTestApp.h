// The program's application object for the widget tests of the shell (offscreen unless a
// platform is set).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include "ArlApplication.h"

namespace arltest {

class ShellTestApp : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QApplication::instance() == nullptr) app_ = new TArlApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[16] = "shell_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

}  // namespace arltest
