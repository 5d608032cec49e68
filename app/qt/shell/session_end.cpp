/*
 * Turns SIGTERM into a Terminate call on the event loop through a self-pipe: the handler writes
 * one byte, and a QSocketNotifier on the read end calls Signalled. Before a SessionEnd exists,
 * EndAtOnceOnTermination makes SIGTERM exit at once. A second SIGTERM that arrives before the loop
 * has taken the first also exits at once. The destructor puts back the earlier action.
 */
#include "app/qt/shell/session_end.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "app/qt/shell/application.h"
#include "app/qt/shell/guard.h"

namespace pavik {
namespace {

int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t request_pending = 0;

extern "C" void ExitAtOnce(int) { ::_exit(0); }

extern "C" void OnTerminationSignal(int) {
  if (request_pending) ::_exit(0);  // the loop has not taken the first one
  request_pending = 1;
  // write may change errno, so the interrupted code gets its own value back.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a pending request; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

void SetTerminationAction(void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, previous);
}

}  // namespace

void EndAtOnceOnTermination() { SetTerminationAction(ExitAtOnce, nullptr); }

SessionEnd::SessionEnd(TApplication& application) : application_(application) {
  // If the pipe fails, notifier_ stays null, SIGTERM keeps its earlier action and the destructor
  // does nothing.
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Signalled(); });

  request_pending = 0;
  SetTerminationAction(OnTerminationSignal, &previous_);
}

SessionEnd::~SessionEnd() {
  if (notifier_ == nullptr) return;
  ::sigaction(SIGTERM, &previous_, nullptr);
  delete notifier_;
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

void SessionEnd::Signalled() {
  char bytes[16];
  // The pipe is non-blocking, so the read fails once it is empty and the loop ends.
  while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
  request_pending = 0;
  Guard([this] { application_.Terminate(); });
}

}  // namespace pavik
