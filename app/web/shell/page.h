// The page's side of the windows: what the program asks of the document that page.js keeps.
// A window of the page is a form number (its place in the program, 0 the converter window) and
// its controls and menu entries are their indices in the window's layout tables, the order of
// the form file. Texts are UTF-8 both ways.
#pragma once

#include <string>
#include <string_view>

#include "forms/layout.h"

namespace pavik::web {

// The window `form` with its controls and menu, made from its layout and kept hidden; with
// `can_close`, its caption bar has a close button (the Info window: the converter window is
// closed with the browser's tab).
void CreateForm(int form, const Layout& layout, bool can_close);

void SetControlText(int form, int control, std::string_view text);
std::string ControlText(int form, int control);
// The focus to a control; a field's whole text becomes selected.
void FocusControl(int form, int control);
// Shown, raised above the other window and active, the focus to `focus` (-1: left as it is).
void ShowForm(int form, int focus);
void HideForm(int form);
// Whether the window is the active one.
bool FormActive(int form);
// Raised and active, the focus back on the control that had it last; nothing when hidden.
void ActivateForm(int form);

// Said by a screen reader through the page's live region.
void Announce(std::string_view text);

// The modal error box: the application title as its caption, the message followed by ".", and
// OK; the windows take no input while it is open, and the one that was active is active again
// afterwards.
void ShowErrorBox(std::string_view message);

// The windows go and the page says that the session has ended; nothing runs after it.
void EndSession();

}  // namespace pavik::web
