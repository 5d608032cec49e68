// The calls into page.js (its global pavikPage), one JavaScript function each.
#include "app/web/shell/page.h"

#include <emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

// clang-format off
EM_JS(void, PavikCreateForm, (int form, const char* name, const char* caption, int left, int top,
                              int width, int height, int can_close), {
  pavikPage.CreateForm(form, UTF8ToString(name), UTF8ToString(caption), left, top, width, height,
                       can_close !== 0);
});
EM_JS(void, PavikCreateControl, (int form, int index, const char* name, int kind, int parent,
                                 int left, int top, int width, int height, const char* text,
                                 int flags, int tab), {
  pavikPage.CreateControl(form, index, UTF8ToString(name), kind, parent, left, top, width, height,
                          UTF8ToString(text), flags, tab);
});
EM_JS(void, PavikCreateMenuItem, (int form, int index, const char* name, const char* caption,
                                  int popup, int opens), {
  pavikPage.CreateMenuItem(form, index, UTF8ToString(name), UTF8ToString(caption), popup,
                           opens !== 0);
});
// A text of the core is bytes: a byte 0 (a mark given as an empty setting) is dropped, and
// the rest read as UTF-8, or byte by byte (Latin-1) where it is not UTF-8, so that no byte is
// lost; the Qt windows show it alike.
EM_JS(void, PavikSetText, (int form, int control, const char* text, int length), {
  var bytes = HEAPU8.slice(text, text + length).filter(function(b) { return b !== 0; });
  var shown;
  try {
    // With fatal set, malformed UTF-8 throws instead of giving replacement characters, which sends
    // the bytes to the Latin-1 path below.
    shown = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (error) {
    shown = "";
    // Each byte becomes the character with the same code; for example, 0xE9 gives é.
    for (var i = 0; i < bytes.length; ++i) shown += String.fromCharCode(bytes[i]);
  }
  pavikPage.SetText(form, control, shown);
});
// The length is in UTF-8 bytes, without a terminator, so that the C++ side can size its buffer.
EM_JS(int, PavikTextLength, (int form, int control), {
  return lengthBytesUTF8(pavikPage.Text(form, control));
});
// stringToUTF8 writes at most `size` bytes, the terminating 0 included.
EM_JS(void, PavikCopyText, (int form, int control, char* buffer, int size), {
  stringToUTF8(pavikPage.Text(form, control), buffer, size);
});
EM_JS(void, PavikFocus, (int form, int control), { pavikPage.SetFocus(form, control); });
EM_JS(void, PavikShowForm, (int form, int focus), { pavikPage.ShowForm(form, focus); });
EM_JS(void, PavikHideForm, (int form), { pavikPage.HideForm(form); });
// The page's truth value is turned into 1 or 0 for the C++ side.
EM_JS(int, PavikFormActive, (int form), { return pavikPage.FormActive(form) ? 1 : 0; });
EM_JS(void, PavikActivateForm, (int form), { pavikPage.ActivateForm(form); });
EM_JS(void, PavikAnnounce, (const char* text, int length), {
  pavikPage.Announce(UTF8ToString(text, length));
});
// The length bounds the read, so the text need not end with a 0 byte.
EM_JS(void, PavikShowError, (const char* text, int length), {
  pavikPage.ShowError(UTF8ToString(text, length));
});
EM_JS(void, PavikEndSession, (), { pavikPage.EndSession(); });
// clang-format on

namespace pavik::web {

// Controls and menu items are numbered from 0 by their place in the layout's lists; these are the
// indices the page uses for them afterwards.
void CreateForm(int form, const Layout& layout, bool can_close) {
  PavikCreateForm(form, layout.name, layout.caption, layout.left, layout.top, layout.client_width,
                  layout.client_height, can_close ? 1 : 0);
  int index = 0;
  for (const LayoutControl& control : layout.controls) {
    PavikCreateControl(form, index++, control.name, static_cast<int>(control.kind), control.parent,
                       control.rect.left, control.rect.top, control.rect.width, control.rect.height,
                       control.text, static_cast<int>(control.flags), control.tab_order);
  }
  // Menu items count from 0 again, apart from the controls.
  index = 0;
  for (const LayoutMenuItem& item : layout.menu)
    PavikCreateMenuItem(form, index++, item.name, item.caption, item.popup, item.opens ? 1 : 0);
}

// Passed with its length, so the text need not end with a 0 byte; any 0 bytes in it are dropped by
// PavikSetText.
void SetControlText(int form, int control, std::string_view text) {
  PavikSetText(form, control, text.data(), static_cast<int>(text.size()));
}

// Two calls: the byte length first, then a copy into a buffer one byte larger for the 0 that
// stringToUTF8 writes. For example, a text of 8 bytes gets a 9-byte buffer and comes back as 8
// characters.
std::string ControlText(int form, int control) {
  const int length = PavikTextLength(form, control);
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  PavikCopyText(form, control, buffer.data(), length + 1);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

void FocusControl(int form, int control) { PavikFocus(form, control); }
void ShowForm(int form, int focus) { PavikShowForm(form, focus); }
void HideForm(int form) { PavikHideForm(form); }
bool FormActive(int form) { return PavikFormActive(form) != 0; }
void ActivateForm(int form) { PavikActivateForm(form); }

void Announce(std::string_view text) { PavikAnnounce(text.data(), static_cast<int>(text.size())); }

// The final period is added here, so messages are given without one.
void ShowErrorBox(std::string_view message) {
  const std::string text = std::string(message) + ".";
  PavikShowError(text.data(), static_cast<int>(text.size()));
}

void EndSession() { PavikEndSession(); }

}  // namespace pavik::web
