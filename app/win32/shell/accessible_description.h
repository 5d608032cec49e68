// A control's description for screen readers, given the Windows way: the system's accessibility
// property service annotates the control's own accessible object (its client object, the
// control itself) with the text, and a description-change event on that object tells the
// screen readers to read it again.
//
// The service is asked for once, when the description is made, on the thread of the windows,
// whose COM apartment the application has opened (application.h). Where it cannot be had, or
// cannot annotate (Wine's answers "not implemented"), nothing is described and nothing is
// announced, silently: a screen reader then hears no result, and the window works as before.
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

struct IAccPropServices;

namespace pavik::win32 {

class AccessibleDescription {
 public:
  AccessibleDescription();
  // Takes the annotation off the control it was set on, which must still exist.
  ~AccessibleDescription();
  AccessibleDescription(const AccessibleDescription&) = delete;
  AccessibleDescription& operator=(const AccessibleDescription&) = delete;

  enum class Announce { kWhenChanged, kAlways };

  // Describes the control (one control for the life of this object) by the text, bytes of the
  // ANSI code page as every window text of the program. The event is raised once the
  // annotation is set: when the text differs from the one set before or, with kAlways, every
  // time, so that the same result asked for again is heard again.
  void Describe(HWND control, std::string_view text, Announce announce);

 private:
  IAccPropServices* service_ = nullptr;
  HWND control_ = nullptr;
  std::string text_;
  bool described_ = false;
};

}  // namespace pavik::win32
