/*
 * Implements the application object. The constructor opens COM, registers the "TApplication" class
 * and makes the zero-size taskbar window. Forms are added through CreateForm, and the first
 * becomes the main form. Run pumps messages, giving each owning form the first chance at dialog
 * keys. Minimize and Restore hide and reshow the visible forms together. ExitSequence is the
 * single teardown path for the destructor, Halt and main, and it can be run more than once.
 */
#include "app/win32/shell/application.h"

#include <stdexcept>

#include "platform/settings_source.h"
#include "app/win32/shell/guard.h"
#include "app/win32/shell/window_class.h"
#include "forms/program_title.h"

namespace pavik::win32 {

TApplication* Application = nullptr;

namespace {

constexpr char kWindowClass[] = "TApplication";

std::string ProgramFile() {
  char path[MAX_PATH + 1] = {};
  // GetModuleFileNameA returns the number of characters copied, which is used as the string's
  // length.
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::string(path, length);
}

}  // namespace

std::string TitleFromProgramFile(std::string_view program_file) {
  // Only the characters after the first are lowered: a name "ABC" becomes "Abc".
  std::string title(ProgramName(program_file, kWindowsFolderMarks));
  // Lowered by the rules of the ANSI code page, as the system lowers its window texts.
  if (title.size() > 1) CharLowerBuffA(title.data() + 1, static_cast<DWORD>(title.size() - 1));
  return title;
}

TApplication::TApplication(HINSTANCE instance) : instance_(instance) {
  icon_ =
      static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  small_icon_ =
      static_cast<HICON>(LoadImageA(instance, "MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  // Without a "MAINICON" resource the stock application icon is used, and it also serves as the
  // small icon.
  if (icon_ == nullptr) icon_ = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  if (small_icon_ == nullptr) small_icon_ = icon_;

  RegisterWindowClass(instance, kWindowClass, WindowProc, icon_, small_icon_, nullptr);

  // Success is recorded so that CoUninitialize balances only a call that succeeded. COM is opened
  // before any form exists.
  com_open_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  // Application is set before the window is made, but WindowProc still routes nothing here until
  // window_ holds the returned handle.
  Application = this;
  title_ = TitleFromProgramFile(ProgramFile());
  window_ = CreateWindowExA(0, kWindowClass, title_.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE,
                            GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                            0, nullptr, nullptr, instance, nullptr);
  // Undoes registration and COM in reverse order. The destructor does not run for a constructor
  // that throws.
  if (window_ == nullptr) {
    Application = nullptr;
    UnregisterClassA(kWindowClass, instance);
    if (com_open_) CoUninitialize();
    throw std::runtime_error("Cannot create the application window");
  }
  HMENU system_menu = GetSystemMenu(window_, FALSE);
  // These entries leave the system menu; Message also refuses the same commands if they arrive.
  for (UINT command : {UINT{SC_MAXIMIZE}, UINT{SC_SIZE}, UINT{SC_MOVE}})
    DeleteMenu(system_menu, command, MF_BYCOMMAND);
}

TApplication::~TApplication() {
  // ExitSequence may already have run. Its second run finds no forms, no window and COM closed, so
  // it does nothing.
  ExitSequence();
  UnregisterClassA(kWindowClass, instance_);
  if (Application == this) Application = nullptr;
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  SetWindowTextA(window_, title_.c_str());
}

void TApplication::AddForm(std::unique_ptr<TForm> form, std::function<void()> clear_variable) {
  forms_.push_back({std::move(form), std::move(clear_variable)});
}

int TApplication::Run() {
  TForm* main = MainForm();
  // With no form there is no loop.
  if (main == nullptr) return 0;
  ShowWindow(main->Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(main->Handle());
  SetActiveWindow(main->Handle());
  MSG message;
  // GetMessageA returns 0 for WM_QUIT and -1 on error, and either ends the loop.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // A key that the owning form handles as dialog navigation is neither translated nor
    // dispatched.
    if (DialogKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

bool TApplication::DialogKey(const MSG& message) {
  for (const OwnedForm& owned : forms_) {
    // Forms whose window is not yet made are skipped. The first form containing the target window
    // decides.
    if (owned.form->Handle() != nullptr && owned.form->IsControl(message.hwnd)) {
      return owned.form->DialogKey(message);
    }
  }
  return false;
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::Halt(int status) {
  ExitSequence();
  ExitProcess(static_cast<UINT>(status));
}

void TApplication::ExitSequence() {
  // All visible forms are hidden first, so none stays on screen while the others are destroyed.
  for (const OwnedForm& owned : forms_) {
    if (owned.form->Visible()) ShowWindow(owned.form->Handle(), SW_HIDE);
  }
  while (!forms_.empty()) {
    // The last form is destroyed first. Its global variable is cleared before its destructor runs.
    OwnedForm last = std::move(forms_.back());
    forms_.pop_back();
    last.clear_variable();
    last.form.reset();
  }
  if (window_ != nullptr) {
    HWND window = window_;
    // window_ is cleared before DestroyWindow, so the destroy messages take default handling in
    // WindowProc.
    window_ = nullptr;
    DestroyWindow(window);
  }
  if (com_open_) {
    com_open_ = false;
    CoUninitialize();
  }
}

void TApplication::Minimize() {
  // A second minimize is ignored, so the remembered list and active window are not overwritten.
  if (minimized_) return;
  minimized_ = true;
  active_before_minimize_ = GetActiveWindow();
  hidden_with_application_.clear();
  for (const OwnedForm& owned : forms_) {
    if (owned.form->Visible()) {
      hidden_with_application_.push_back(owned.form->Handle());
      ShowWindow(owned.form->Handle(), SW_HIDE);
    }
  }
  // The application window is minimized without taking the activation.
  ShowWindow(window_, SW_SHOWMINNOACTIVE);
}

void TApplication::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  ShowWindow(window_, SW_RESTORE);
  for (HWND form : hidden_with_application_) {
    // Forms are shown again without activation. Any destroyed since are skipped.
    if (IsWindow(form)) ShowWindow(form, SW_SHOWNA);
  }
  hidden_with_application_.clear();
  HWND active = active_before_minimize_;
  // If the remembered window is gone or hidden, the main form is activated instead.
  if (active == nullptr || !IsWindow(active) || !IsWindowVisible(active)) {
    active = MainForm() != nullptr ? MainForm()->Handle() : nullptr;
  }
  if (active != nullptr) {
    SetForegroundWindow(active);
    SetActiveWindow(active);
  }
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // Until CreateWindowExA has returned, the window's messages take their default handling.
  if (Application == nullptr || Application->window_ != window) {
    return DefWindowProcA(window, message, wparam, lparam);
  }
  Guard([&] { result = Application->Message(message, wparam, lparam); });
  return result;
}

LRESULT TApplication::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTINGCHANGE:
      // There is no return: after the re-read the message still reaches DefWindowProcA.
      ReadRegionalSettings();
      break;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // A false wparam means the session is not ending, and the program goes on.
      if (wparam != FALSE) Halt(0);
      return 0;
    case WM_CLOSE: {
      const TForm* main = MainForm();
      if (main != nullptr && main->Handle() != nullptr)
        PostMessageA(main->Handle(), WM_CLOSE, 0, 0);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are the system's own, so they are masked off.
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          Minimize();
          return 0;
        case SC_RESTORE:
          // SC_RESTORE while not minimized gets the default handling.
          if (minimized_) {
            Restore();
            return 0;
          }
          break;
        case SC_MAXIMIZE:
        case SC_SIZE:
        case SC_MOVE:
          return 0;
        default:
          break;
      }
      break;
    case WM_ACTIVATE:
      // The application window itself takes no input: activating it (its taskbar button while
      // the program is not minimized) hands the activation to the main window.
      if (LOWORD(wparam) != WA_INACTIVE) {
        if (const TForm* main = MainForm();
            !minimized_ && main != nullptr && main->Visible() && IsWindowEnabled(main->Handle())) {
          SetActiveWindow(main->Handle());
        }
        // Activation is consumed here even when it is not handed on, for example while minimized.
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window_, message, wparam, lparam);
}

}  // namespace pavik::win32
