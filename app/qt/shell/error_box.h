// The error box: the one place where an error that escaped a handler is shown.
//
// It shows the message followed by ".", the application title as caption (the box is wide
// enough for all of it), one plain OK button and the critical (stop) icon, with no minimize
// or maximize box, and returns when the user has closed it. While it is open every
// visible and enabled top-level window of the program is disabled; afterwards exactly those
// are enabled again, each gets back the control that had its focus (a text field with its
// selection), and the window that was active before is activated again. Nothing here throws but
// std::bad_alloc.
#pragma once

#include <QString>

namespace pavik {

void ShowErrorBox(const QString& message);

}  // namespace pavik
