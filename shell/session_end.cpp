/*
 * Turns SIGTERM into a call of the application's Terminate on the event loop: the handler only
 * writes one byte into a non-blocking pipe, a socket notifier watches the pipe's read end, and
 * Signalled empties the pipe and runs Terminate through Guard.
 */
#include "shell/session_end.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "shell/application.h"
#include "shell/guard.h"

namespace pavik {
namespace {

int signal_pipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  // write may change errno, and the interrupted code may still be reading errno.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a pending request; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(TApplication& application) : application_(application) {
  // If the pipe fails, no handler is installed and notifier_ stays null, which the destructor
  // checks before undoing anything.
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Signalled(); });

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

SessionEnd::~SessionEnd() {
  if (notifier_ == nullptr) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  delete notifier_;
  ::close(signal_pipe[0]);
  ::close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

void SessionEnd::Signalled() {
  char bytes[16];
  // Every pending byte is read, so signals that arrived together give one Terminate call.
  while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
  }
  Guard([this] { application_.Terminate(); });
}

}  // namespace pavik
