#include "app/win32/forms/form1.h"

#include "app/win32/shell/application.h"
#include "forms/form1_layout.h"

namespace pavik::win32 {

TForm1* Form1 = nullptr;

// A sizeable frame with a minimize box and no maximize box: the system greys Maximize in the
// system menu. No scrolling, also when the window is made smaller than its controls.
TForm1::TForm1()
    : TForm(kForm1Layout,
            {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, false}) {}

std::string TForm1::Text(Form1Control control) const { return TForm::Text(Control(control)); }

void TForm1::Created() {
  spoken_result_ = Text(Form1Control::Edit2);
  DescribeResult(AccessibleDescription::Announce::kWhenChanged);
}

void TForm1::SetText(Form1Control control, std::string_view text) {
  SetCaption(Control(control), std::string(text));
  // What screen readers are told of the result follows the screen also when the conversion
  // then fails: the result shown before, with the unit shown now.
  if (control == Form1Control::Label2)
    DescribeResult(AccessibleDescription::Announce::kWhenChanged);
}

void TForm1::Converted(std::string_view spoken) {
  spoken_result_ = std::string(spoken);
  // The user asked for a result: announced also when it is the one described before.
  DescribeResult(AccessibleDescription::Announce::kAlways);
}

void TForm1::DescribeResult(AccessibleDescription::Announce announce) {
  description_.Describe(Control(Form1Control::Edit1),
                        ResultDescription(spoken_result_, Text(Form1Control::Label2)), announce);
}

void TForm1::FocusControl(Form1Control control) { TForm::FocusControl(Control(control)); }

void TForm1::Halt(int status) {
  if (Application != nullptr) Application->Halt(status);
}

LRESULT TForm1::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    if (Application != nullptr) Application->Terminate();
    return 0;
  }
  return TForm::Message(message, wparam, lparam);
}

void TForm1::Click(int control) { handlers_.Click(static_cast<Form1Control>(control)); }

void TForm1::MenuClick(int item) { handlers_.MenuClick(static_cast<Form1MenuItem>(item)); }

void TForm1::KeyDown(int control, WPARAM key) {
  // The window system's key codes are the design's: Enter is 13 (VK_RETURN).
  const ShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                         GetKeyState(VK_MENU) < 0};
  handlers_.KeyDown(static_cast<Form1Control>(control), static_cast<int>(key), shift);
}

}  // namespace pavik::win32
