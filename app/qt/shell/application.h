// The application object: the program's title and icon, the forms it owns, the event loop and
// the exit sequence.
//
// There is one TApplication per process, reachable as `Application` while it exists. The first
// form created is the main window and the program's one entry on the desktop's taskbar, in its
// task switcher and overview: a plain top-level window whose icon name is the title, so that
// panels that show icon names, and those that name a task by its desktop entry, show the title.
// Every later form is an owned window: a child of the main window (it goes with it) but a
// window of its own that can come in front of it or go behind it, kept off the taskbar where
// the desktop still lets such a window be minimized (shell/window_hints.h).
//
// Minimizing the main window minimizes the program: the owned windows that are shown are hidden
// with it. Restoring it shows them again, and the window that was active before is active
// again with the focus where it was.
//
// The loop ends with status 0 when the main window is closed or the desktop session ends
// (Terminate), or at once from inside a handler with the status given (Halt). Run() then runs
// the exit sequence (hide every window, destroy the forms, last created first) and returns the
// status. Only a form's constructor can throw, out of CreateForm.
#pragma once

#include <string_view>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/qt/shell/window_hints.h"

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
  void SetMinimized(bool minimized);  // the program's state, the owned windows brought to it
  void ShowHiddenWithMain();

  QString title_;
  QIcon icon_;
  QPointer<QWidget> main_form_;
  std::vector<QPointer<QWidget>> forms_;
  std::vector<QPointer<QWidget>> hidden_with_main_;
  QPointer<QWidget> last_active_;  // the form that was active last
  QPointer<QWidget> active_at_minimize_;
  QPointer<QWidget> restore_target_;  // to be active again after a restore
  int restore_retries_ = 0;
  TaskbarPolicy taskbar_;   // for the owned windows
  bool minimized_ = false;  // the program, as last decided from the main window
  bool running_ = false;
  bool terminated_ = false;
  int exit_status_ = 0;
};

// The process's application object while one exists.
extern TApplication* Application;

}  // namespace pavik
