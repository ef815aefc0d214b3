// The application object: carries the title and shows any exception that reaches the event loop
// in a box titled with the program's name (error icon); the program goes on.
#pragma once

#include <QApplication>

class TArlApplication : public QApplication {
 public:
  TArlApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
