// The Info window's behaviour, the same in every front end, against the small view that each
// toolkit's Info window implements (InfoView).
//
// Show makes the window visible (the first time at its designed place and size, later where
// the user left it; restored when it was minimized), raises it above the program's other
// windows, activates it and gives the focus to BitBtn1; when it is already shown it is only
// raised and activated, nothing reset. Hide makes it disappear, and the converter window becomes
// active if the Info window was. BitBtn1Click and a close request (the title bar's close button,
// Alt+F4, Close in the system menu) hide it; nothing here ends the program.
#pragma once

#include "forms/info_layout.h"

namespace pavik {

// What the Info window's handlers need of a toolkit's Info window.
class InfoView {
 public:
  virtual ~InfoView() = default;

  // Makes the window visible as Show says, raises and activates it, and gives the focus to a
  // control by program.
  virtual void ShowWindow(InfoControl focus) = 0;
  virtual void HideWindow() = 0;
  // Whether it is the active window.
  virtual bool Active() const = 0;
  // Activates the converter window, where it is shown and not minimized.
  virtual void ActivateMainForm() = 0;
};

class InfoHandlers {
 public:
  explicit InfoHandlers(InfoView& view) : view_(view) {}

  void Show();
  void Hide();
  void BitBtn1Click();
  void CloseRequest();

  // The handler of a click on a control, for a front end that hears its events by control.
  void Click(InfoControl control);

 private:
  InfoView& view_;
};

}  // namespace pavik
