// SIGTERM as an ordinary request to close: the signal handler only writes a byte into a pipe,
// and the event loop then runs the close the program would run for File > Exit.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

class TTermSignal : public QObject {
 public:
  // Installs the handler; `close` runs on the event loop for each SIGTERM.
  explicit TTermSignal(std::function<void()> close, QObject* parent = nullptr);
  ~TTermSignal() override;
  TTermSignal(const TTermSignal&) = delete;
  TTermSignal& operator=(const TTermSignal&) = delete;

 private:
  void Readable();

  std::function<void()> close_;
  QSocketNotifier* notifier_ = nullptr;
};
