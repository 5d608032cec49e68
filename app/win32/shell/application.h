// The application object and its window.
//
// There is one TApplication per process, reachable as `Application` while it exists. Its
// window, of class "TApplication", is visible but of zero size, centred on the screen, unowned,
// with a caption, a system menu (no Maximize, Size or Move) and a minimize box: captioned with
// the title, it is the program's one taskbar button. Every form is owned by it, so no form has
// a button of its own, and any form can come in front of another.
//
// The first form created is the main window. Minimizing it minimizes the application: the
// visible forms are hidden and the application window is minimized; restoring the application
// shows them again and activates the form that was active, whose focused control gets the focus
// back. A close request to the application window closes the main window.
//
// The application window re-reads the regional settings on every WM_SETTINGCHANGE, whatever its
// parameters, and then lets the message go on. WM_ENDSESSION with a true parameter ends the
// program through the exit sequence with status 0.
//
// The loop ends with status 0 when the main window is closed (Terminate). Halt ends the process
// at once from inside a handler with the status given. The exit sequence hides every form,
// destroys the forms (last created first), then the application window.
//
// The thread that makes the application object is the thread of every window: its COM
// apartment (single-threaded) is opened first, for the services that the forms take from the
// system (accessible_description.h), and closed by the exit sequence once the forms, which
// release them, are gone. Where it cannot be opened, those services are simply not had.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include "app/win32/shell/form.h"

namespace pavik::win32 {

// The provisional title (forms/program_title.h), lowered by the ANSI code page's rules.
std::string TitleFromProgramFile(std::string_view program_file);

class TApplication {
 public:
  // Loads the icon "MAINICON" and makes the application window with the provisional title.
  explicit TApplication(HINSTANCE instance);
  ~TApplication();  // runs the exit sequence if nothing has
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  HWND Handle() const { return window_; }
  HINSTANCE Instance() const { return instance_; }
  HICON Icon() const { return icon_; }
  HICON SmallIcon() const { return small_icon_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  // Creates a form owned by the application: `variable` holds it from the moment its storage
  // exists, before its window is made, and is cleared again if the making throws. The first
  // form becomes the main window; its window is made at once. Later forms make their window
  // when they are first shown.
  template <class Form>
  void CreateForm(Form*& variable) {
    variable = nullptr;
    auto form = std::make_unique<Form>();
    variable = form.get();
    try {
      if (forms_.empty()) form->MakeHandle();
    } catch (...) {
      variable = nullptr;
      throw;
    }
    AddForm(std::move(form), [&variable] { variable = nullptr; });
  }

  TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().form.get(); }

  // Shows the main window in its normal state and activates it, then runs the message loop
  // until the main window is closed. Returns the exit status, 0.
  int Run();
  void Terminate();
  [[noreturn]] void Halt(int status);
  void ExitSequence();

  void Minimize();
  void Restore();

 private:
  struct OwnedForm {
    std::unique_ptr<TForm> form;
    std::function<void()> clear_variable;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Message(UINT message, WPARAM wparam, LPARAM lparam);
  void AddForm(std::unique_ptr<TForm> form, std::function<void()> clear_variable);
  bool DialogKey(const MSG& message);

  HINSTANCE instance_;
  HICON icon_ = nullptr;
  HICON small_icon_ = nullptr;
  HWND window_ = nullptr;
  std::string title_;
  std::vector<OwnedForm> forms_;
  std::vector<HWND> hidden_with_application_;
  HWND active_before_minimize_ = nullptr;
  bool minimized_ = false;
  bool com_open_ = false;
};

extern TApplication* Application;

}  // namespace pavik::win32
