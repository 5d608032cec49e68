/*
 * Builds a form's top-level window from its layout and routes that window's messages. WindowProc
 * finds the TForm through the window's user data, set on WM_NCCREATE, and runs Dispatch under
 * Guard. Dispatch handles focus, commands, owner drawing, colours, scrolling and system commands
 * itself, then passes messages to the virtual Message.
 */
#include "app/win32/shell/form.h"

#include <stdexcept>
#include <string>

#include "app/win32/shell/application.h"
#include "app/win32/shell/control_colours.h"
#include "app/win32/shell/guard.h"
#include "app/win32/shell/menu.h"
#include "app/win32/shell/window_class.h"
#include "app/win32/shell/window_font.h"

namespace pavik::win32 {

TForm::TForm(const Layout& layout, FormStyle style) : layout_(layout), style_(style) {}

TForm::~TForm() {
  if (window_ != nullptr) {
    // With the user data cleared first, the messages sent while the window is destroyed go to
    // DefWindowProcA and not to a form that is half destroyed.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void TForm::MakeHandle() {
  if (window_ != nullptr) return;
  HINSTANCE instance = Application->Instance();
  // The system's button face colour, as a class background brush takes it.
  RegisterWindowClass(instance, layout_.class_name, WindowProc, Application->Icon(),
                      Application->SmallIcon(), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // The scale must be known before the frame is sized. For example, with actual 16 and design 13,
  // a width of 260 becomes MulDiv(260, 16, 13) = 320.
  scale_ = ScaleForScreen();
  HMENU menu = MakeMenu(layout_.menu);

  const DWORD style = style_.style;
  RECT frame{0, 0, scale_.Apply(layout_.client_width), scale_.Apply(layout_.client_height)};
  // The frame is grown by the borders, caption and menu bar, so that the client area itself has
  // the scaled size.
  AdjustWindowRectEx(&frame, style, menu != nullptr, 0);
  HWND window = CreateWindowExA(0, layout_.class_name, layout_.caption, style, layout_.left,
                                layout_.top, frame.right - frame.left, frame.bottom - frame.top,
                                Application->Handle(), menu, instance, this);
  if (window == nullptr) throw std::runtime_error(std::string("Cannot create ") + layout_.name);
  // window_ was set by WindowProc during CreateWindowExA, before this line runs.
  controls_.Make(window_, scale_);
  focus_.FocusFirst(window_);
  if (style_.scrolls) UpdateScrollBars();
  // Created runs last, once the controls, the focus and the scroll bars exist.
  Created();
}

bool TForm::DialogKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  // KeyDown runs in its own guard, so an exception there still lets the focus chain act on the
  // key.
  Guard([&] {
    const int index = ControlIndex(message.hwnd);
    if (index >= 0) KeyDown(index, message.wParam);
  });
  return focus_.DialogKey(window_, message);
}

void TForm::UpdateScrollBars() { scroll_bars_.Update(window_, ControlsExtent(layout_, scale_)); }

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    form->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE, or after the destructor has cleared the user data,
  // find no form here.
  if (form == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  LRESULT result = 0;
  // If the handler throws, result stays 0.
  Guard([&] { result = form->Dispatch(message, wparam, lparam); });
  return result;
}

void TForm::Command(WPARAM wparam, HWND control) {
  // A WM_COMMAND without a control comes from the menu or from an accelerator.
  if (control == nullptr) {
    const int item = ChosenMenuItem(wparam, layout_.menu);
    if (item >= 0) MenuClick(item);
    return;
  }
  switch (HIWORD(wparam)) {
    case BN_CLICKED:
      if (IsControl(control)) Click(ControlIndex(control));
      break;
    case BN_SETFOCUS:
      FocusChain::ButtonFocusChanged(control, true);
      break;
    case BN_KILLFOCUS:
      FocusChain::ButtonFocusChanged(control, false);
      break;
    default:
      break;
  }
}

LRESULT TForm::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ACTIVATE:
      focus_.Activated(window_, wparam);
      return 0;
    case WM_SETFOCUS:
      focus_.FocusReceived();
      return 0;
    case WM_COMMAND:
      Command(wparam, reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(StaticControlColours(
          reinterpret_cast<HDC>(wparam), DesignOf(reinterpret_cast<HWND>(lparam))));
    case WM_SIZE:
      // A minimized window has an empty client area, so the bars are left as they were.
      if (style_.scrolls && wparam != SIZE_MINIMIZED) UpdateScrollBars();
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      scroll_bars_.Scroll(window_, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wparam),
                          scale_);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command, so they are masked off before the
      // comparison.
      if ((wparam & 0xFFF0) == SC_MINIMIZE && Application->MainForm() == this) {
        Application->Minimize();
        return 0;
      }
      if ((wparam & 0xFFF0) == SC_MAXIMIZE && (style_.style & WS_MAXIMIZEBOX) == 0) return 0;
      break;
    default:
      break;
  }
  // Only the cases that break get here; the others have already returned.
  return Message(message, wparam, lparam);
}

LRESULT TForm::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  return DefaultMessage(message, wparam, lparam);
}

LRESULT TForm::DefaultMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;  // a form is hidden or ends the program, never destroyed here
  return DefWindowProcA(window_, message, wparam, lparam);
}

}  // namespace pavik::win32
