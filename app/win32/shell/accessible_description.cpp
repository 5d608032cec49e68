/*
 * Sets a control's accessible description through the system's IAccPropServices. The constructor
 * obtains the service once. Describe converts the text to UTF-16, annotates the control, raises
 * the change event and remembers the control and text so repeats can be skipped. The destructor
 * removes the annotation and releases the service.
 */
#include "app/win32/shell/accessible_description.h"

// The property ids and the service's class and interface ids are defined here, from the
// declarations of the header (the import library does not hold them all).
#include <initguid.h>
#include <oleacc.h>

namespace pavik::win32 {

namespace {

std::wstring Utf16(std::string_view text) {
  // An empty text is returned at once, because the conversion rejects a zero-length input.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // The first call only measures. The second fills a string of exactly that length, which supplies
  // its own terminator.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

AccessibleDescription::AccessibleDescription() {
  void* service = nullptr;
  // If this fails, service_ stays null, and Describe and the destructor then do nothing.
  if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IAccPropServices, &service))) {
    service_ = static_cast<IAccPropServices*>(service);
  }
}

AccessibleDescription::~AccessibleDescription() {
  if (service_ == nullptr) return;
  // The annotation is cleared only if one was set and the control's window still exists.
  if (described_ && IsWindow(control_)) {
    MSAAPROPID property = PROPID_ACC_DESCRIPTION;
    service_->ClearHwndProps(control_, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property,
                             1);
  }
  service_->Release();
}

void AccessibleDescription::Describe(HWND control, std::string_view text, Announce announce) {
  if (service_ == nullptr || control == nullptr) return;
  if (announce == Announce::kWhenChanged && described_ && control == control_ && text == text_)
    return;
  const std::wstring wide = Utf16(text);
  // On failure nothing is remembered, so the next call tries again even with kWhenChanged.
  if (FAILED(service_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                      PROPID_ACC_DESCRIPTION, wide.c_str())))
    return;
  control_ = control;
  text_ = std::string(text);
  described_ = true;
  // The event is raised after the annotation, so a reader that reacts to it fetches the new text.
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, control, OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace pavik::win32
