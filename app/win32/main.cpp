// The Windows window program's entry: settings, application object, the two windows, the
// message loop, exit.
#include <windows.h>

#include <string>

#include "platform/settings_source.h"
#include "product/product.h"
#include "app/win32/forms/form1.h"
#include "app/win32/forms/info.h"
#include "app/win32/shell/application.h"
#include "app/win32/shell/guard.h"

// The module instance is the only argument used: the command line and the show command are
// ignored.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command_line*/,
                   int /*show*/) {
  using namespace pavik::win32;
  // The regional settings are complete before any window exists.
  pavik::ReadRegionalSettings();
  int status = 0;
  Guard([&] {
    TApplication application(instance);
    Guard([&] {
      application.SetTitle(std::string(pavik::product::ApplicationTitle));
      application.CreateForm(Form1);
      application.CreateForm(Info);
      Form1->Handlers().SetInfo(&Info->Handlers());
      status = application.Run();
    });
    application.ExitSequence();
  });
  return status;
}
