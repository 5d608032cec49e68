// The end of the desktop session, seen by the program.
//
// SIGTERM (what session and service managers send at log-out and shut-down) reaches the event
// loop through a self-pipe and ends the program through the application's exit sequence with
// status 0. The session manager's own end request arrives as the toolkit's quit, which closes
// the main window and so ends the loop the same way. One SessionEnd at a time; its destructor
// gives SIGTERM back the action it had before. A second SIGTERM while the first one is still
// waiting for the loop ends the process at once with status 0, so that a loop that does not
// answer cannot keep the program alive.
#pragma once

#include <csignal>

#include <QObject>

class QSocketNotifier;

namespace pavik {

class TApplication;

// From now on, and whenever no SessionEnd holds it, SIGTERM ends the process at once with
// status 0: before the event loop runs and after it, there is nothing to save (the program
// writes nothing). Called first thing in main, so that the end of the session gives status 0 in
// every state of the program.
void EndAtOnceOnTermination();

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(TApplication& application);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void Signalled();

  TApplication& application_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_ {};
};

}  // namespace pavik
