// The end of the desktop session, seen by the program.
//
// SIGTERM (what session and service managers send at log-out and shut-down) reaches the event
// loop through a self-pipe and ends the program through the application's exit sequence with
// status 0. The session manager's own end request arrives as the toolkit's quit, which closes
// the main window and so ends the loop the same way. One SessionEnd at a time; its destructor
// gives SIGTERM back its default action.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace pavik {

class TApplication;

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
};

}  // namespace pavik
