#include "forms/info.h"

namespace pavik {

void InfoHandlers::Show() { view_.ShowWindow(InfoControl::BitBtn1); }

void InfoHandlers::Hide() {
  // Asked before hiding: a hidden window is active no more.
  const bool was_active = view_.Active();
  view_.HideWindow();
  if (was_active) view_.ActivateMainForm();
}

void InfoHandlers::BitBtn1Click() { Hide(); }

void InfoHandlers::CloseRequest() { Hide(); }

void InfoHandlers::Click(InfoControl control) {
  if (control == InfoControl::BitBtn1) BitBtn1Click();
}

}  // namespace pavik
