// The application object: the program's title and icon, the application window, the forms it
// owns, the event loop and the exit sequence.
//
// There is one TApplication per process, reachable as `Application` while it exists. The
// application window carries the title and is the program's one taskbar entry: a top-level
// window of one pixel without a frame, shaped so that nothing of it shows, centred on the
// screen, mapped from the moment the main window is first shown until the exit sequence. The
// first form created is the main window; every later form is an owned window: a child of the
// main window (it goes with it) but a window of its own that can come in front of it or go
// behind it. Every form is kept off the taskbar; the main window is transient for the
// application window (on X11, WM_TRANSIENT_FOR), so that panels and window managers treat the
// two as one. An owned window is not: window managers minimize a transient window's whole
// family with it, and minimizing the Info window minimizes only that window.
//
// Minimizing the main window minimizes the application window, so that the taskbar entry
// shows the program minimized, and hides the owned windows that are shown; restoring either
// of the two restores the other and shows the owned windows again, the window that was active
// before active again with the focus where it was. When the desktop activates the application
// window (its taskbar entry was chosen), the activation passes on to the form that was active
// last, or to the open error box.
//
// The application window exists on X11 and on the offscreen platform of the tests, where no
// desktop sees it; on any other platform (a native Wayland session) a second top-level window
// would be a second taskbar entry, and under XWayland the compositor does not pass the focus
// on from it: there the main window is the program's entry.
//
// The loop ends with status 0 when the main window is closed or the desktop session ends
// (Terminate), or at once from inside a handler with the status given (Halt). Run() then runs
// the exit sequence (hide every window, destroy the forms, last created first, then hide the
// application window) and returns the status. Only a form's constructor can throw, out of
// CreateForm.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace pavik {

// The provisional title: the program file's name without its folder and without everything
// from its first "." on, the first character as it is and the others in lower case.
QString TitleFromProgramFile(std::string_view program_file);

class TApplication : public QObject {
  Q_OBJECT

 public:
  // Needs a QApplication. Loads the icon, which every window of the program then shows.
  explicit TApplication(std::string_view program_file);
  ~TApplication() override;  // runs the exit sequence if Run() has not
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const QString& Title() const { return title_; }
  void SetTitle(const QString& title);
  const QIcon& Icon() const { return icon_; }

  // Creates a form owned by the application; `variable` holds it from then on, and stays
  // empty if the constructor throws. The first form becomes the main window.
  template <class Form>
  void CreateForm(Form*& variable) {
    variable = nullptr;
    variable = new Form(main_form_.data());
    AddForm(variable);
  }

  QWidget* MainForm() const { return main_form_.data(); }
  // The window that carries the title on the taskbar; null where the platform has none.
  QWindow* ApplicationWindow() const { return application_window_.get(); }

  // Shows the main window in its normal state, activates it, runs the event loop, then the
  // exit sequence. Returns the exit status.
  int Run();

  // The main window was closed or the session ends: the loop ends, exit status 0.
  void Terminate();
  // Ends the program at once: every window is hidden now, the loop ends before the next event.
  void Halt(int status);

  bool Terminated() const { return terminated_; }
  int ExitStatus() const { return exit_status_; }

  // Hides every window of the program, then destroys the forms, last created first.
  void ExitSequence();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddForm(QWidget* form);
  void HideAll();
  void MainWindowStateChanged();
  void SetMinimized(bool minimized);  // the program's state, both windows brought to it
  void ShowApplicationWindow();
  void ApplicationWindowStateChanged();
  void PassActivation();

  QString title_;
  QIcon icon_;
  std::unique_ptr<QWindow> application_window_;
  QPointer<QWidget> main_form_;
  std::vector<QPointer<QWidget>> forms_;
  std::vector<QPointer<QWidget>> hidden_with_main_;
  QPointer<QWidget> last_active_;  // the form that was active last
  QPointer<QWidget> active_at_minimize_;
  bool minimized_ = false;  // the program, as last decided from either window
  bool running_ = false;
  bool terminated_ = false;
  int exit_status_ = 0;
};

// The process's application object while one exists.
extern TApplication* Application;

}  // namespace pavik
