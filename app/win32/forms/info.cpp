#include "app/win32/forms/info.h"

#include "app/win32/forms/ok_glyph.h"
#include "app/win32/layout/info_layout.h"
#include "app/win32/shell/application.h"

namespace pavik::win32 {

TInfo* Info = nullptr;

TInfo::TInfo() : TForm(kInfoLayout, {WS_OVERLAPPEDWINDOW, true}) {}

void TInfo::Show() {
  MakeHandle();
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  ShowWindow(Handle(), SW_SHOW);
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
  SetActiveWindow(Handle());
  FocusControl(Control("BitBtn1"));
}

void TInfo::Hide() {
  if (Handle() == nullptr) return;
  const bool was_active = GetActiveWindow() == Handle();
  ShowWindow(Handle(), SW_HIDE);
  TForm* main = Application != nullptr ? Application->MainForm() : nullptr;
  if (was_active && main != nullptr && main->Visible() && !IsIconic(main->Handle())) {
    SetForegroundWindow(main->Handle());
    SetActiveWindow(main->Handle());
  }
}

void TInfo::BitBtn1Click() {
  if (Info != nullptr) Info->Hide();
}

LRESULT TInfo::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    Hide();
    return 0;
  }
  return TForm::Message(message, wparam, lparam);
}

void TInfo::Click(HWND control) {
  if (control == Control("BitBtn1")) BitBtn1Click();
}

void TInfo::DrawItem(const DRAWITEMSTRUCT& item) {
  if (item.hwndItem == Control("BitBtn1")) DrawGlyphButton(item, /*is_default=*/true);
}

}  // namespace pavik::win32
