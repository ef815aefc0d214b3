/*
 * Turns SIGTERM into a call on the event loop: the handler writes a byte to a non-blocking pipe,
 * and a socket notifier on the read end runs the close callback.
 */
#include "TermSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace {

int gPipe[2] = {-1, -1};
struct sigaction gPrevious {};

// Only write(2) runs here, and errno is restored, because the handler can interrupt any code.
void OnTerm(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

TTermSignal::TTermSignal(std::function<void()> close, QObject* parent) : QObject(parent), close_(std::move(close)) {
  // Only the first live object installs anything; a later one keeps a null notifier, and its
  // destructor then does nothing.
  if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
  struct sigaction action {};
  action.sa_handler = &OnTerm;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &gPrevious);
}

TTermSignal::~TTermSignal() {
  if (notifier_ == nullptr) return;
  ::sigaction(SIGTERM, &gPrevious, nullptr);
  delete notifier_;
  notifier_ = nullptr;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TTermSignal::Readable() {
  char bytes[16];
  // Drains every queued byte, so several signals before one wake-up run the callback once.
  while (::read(gPipe[0], bytes, sizeof bytes) > 0) {
  }
  if (close_) close_();
}
