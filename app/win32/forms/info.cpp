/*
 * Win32 view of the Info window. InfoHandlers (handlers_) decides what showing, hiding, OK and
 * closing mean, and calls back into ShowWindow, HideWindow, Active and ActivateMainForm here.
 * Close requests and button clicks go the other way, to handlers_.
 */
#include "app/win32/forms/info.h"

#include "app/win32/forms/ok_glyph.h"
#include "app/win32/shell/application.h"
#include "forms/info_layout.h"

namespace pavik::win32 {

// Set by TApplication::CreateForm and cleared again by the exit sequence.
TInfo* Info = nullptr;

TInfo::TInfo() : TForm(kInfoLayout, {WS_OVERLAPPEDWINDOW, true}) {}

void TInfo::ShowWindow(InfoControl focus) {
  MakeHandle();
  // Restoring first keeps SW_SHOW from leaving a minimized window as an icon.
  if (IsIconic(Handle())) ::ShowWindow(Handle(), SW_RESTORE);
  ::ShowWindow(Handle(), SW_SHOW);
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
  // The focus is set last, once the window is in front and active.
  TForm::FocusControl(Control(focus));
}

void TInfo::HideWindow() {
  // Before the first ShowWindow there is no window, and nothing happens.
  if (Handle() != nullptr) ::ShowWindow(Handle(), SW_HIDE);
}

bool TInfo::Active() const { return Handle() != nullptr && GetActiveWindow() == Handle(); }

void TInfo::ActivateMainForm() {
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (main != nullptr && main->Visible() && !IsIconic(main->Handle())) {
    SetForegroundWindow(main->Handle());
    SetActiveWindow(main->Handle());
  }
}

LRESULT TInfo::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_CLOSE never reaches the base handling: handlers_ alone decides what closing does.
  if (message == WM_CLOSE) {
    handlers_.CloseRequest();
    return 0;
  }
  return TForm::Message(message, wparam, lparam);
}

// The control index is taken as an InfoControl, the same cast Control makes the other way.
void TInfo::Click(int control) { handlers_.Click(static_cast<InfoControl>(control)); }

void TInfo::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.hwndItem == Control(InfoControl::BitBtn1)) DrawGlyphButton(item, /*is_default=*/true);
}

}  // namespace pavik::win32
