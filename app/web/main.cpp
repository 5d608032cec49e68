// The page's program: run by page.js once the module has loaded, with ["--locale", NAME] as
// its arguments when the page's address carries ?locale=NAME. Its start-up reads the regional
// settings, makes the converter window and then the Info window (hidden) and shows the
// converter window; from then on the page calls the exported functions below, one per event,
// each inside the one guard. The module stays alive after main returns: the page's event loop
// is the browser's.
#include <emscripten.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/web/forms/form1.h"
#include "app/web/forms/info.h"
#include "app/web/shell/guard.h"
#include "platform/settings_source.h"

namespace pavik::web {
namespace {

// The locale named by ?locale=, or none for the browser's own language.
std::optional<std::string> named_locale;

// The settings of the named locale, or the browser's; a name that cannot be loaded is an error,
// as it is for pavik-convert --locale.
void ReadSettings() {
  if (!named_locale) {
    ReadRegionalSettings();
    return;
  }
  const std::optional<TRegionalSettings> settings = SettingsOfNamedLocale(*named_locale);
  if (!settings) throw std::runtime_error("locale '" + *named_locale + "' cannot be loaded");
  RegionalSettings = *settings;
}

}  // namespace
}  // namespace pavik::web

using namespace pavik;
using namespace pavik::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void PavikClick(int form, int control) {
  Guard([&] {
    if (form == TForm1::kForm) Form1->Handlers().Click(static_cast<Form1Control>(control));
    if (form == TInfo::kForm) Info->Handlers().Click(static_cast<InfoControl>(control));
  });
}

EMSCRIPTEN_KEEPALIVE void PavikKeyDown(int form, int control, int key, int shift, int ctrl,
                                       int alt) {
  Guard([&] {
    if (form == TForm1::kForm)
      Form1->Handlers().KeyDown(static_cast<Form1Control>(control), key,
                                ShiftState{shift != 0, ctrl != 0, alt != 0});
  });
}

EMSCRIPTEN_KEEPALIVE void PavikMenu(int form, int item) {
  Guard([&] {
    if (form == TForm1::kForm) Form1->Handlers().MenuClick(static_cast<Form1MenuItem>(item));
  });
}

// A close request from a window's caption bar: only the Info window has one.
EMSCRIPTEN_KEEPALIVE void PavikClose(int form) {
  Guard([&] {
    if (form == TInfo::kForm) Info->Handlers().CloseRequest();
  });
}

// The browser's languages changed (languagechange): the settings are read again; what is
// shown keeps its marks, the next conversion takes the new ones.
EMSCRIPTEN_KEEPALIVE void PavikSettingsChanged() {
  Guard([] { ReadSettings(); });
}

}  // extern "C"

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--locale") named_locale = std::string(argv[2]);
  // The settings before any window; a named locale that cannot be loaded leaves the browser's,
  // and says so once the windows are there.
  std::exception_ptr settings_error;
  try {
    ReadSettings();
  } catch (...) {
    settings_error = std::current_exception();
    ReadRegionalSettings();
  }
  Guard([] {
    static TForm1 converter_window;
    Form1 = &converter_window;
    static TInfo info_window;
    Info = &info_window;
    Form1->Handlers().SetInfo(&Info->Handlers());
    Form1->Show();
  });
  if (settings_error) Guard([&] { std::rethrow_exception(settings_error); });
  return 0;
}
