// The program's entry: settings, application object, then the start-up steps (app/program.h).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QString>
#include <xcb/xcb.h>

#include "app/qt/program.h"
#include "app/qt/forms/toolkit_texts.h"
#include "platform/settings_source.h"
#include "platform/settings_watch.h"
#include "product/product.h"
#include "app/qt/shell/application.h"
#include "app/qt/shell/session_end.h"
#include "app/qt/shell/settings_notifier.h"

namespace {

// Without a display the toolkit would abort with a message of its own; say instead what the
// program needs. An explicit platform choice (the tests' offscreen one) is left to the toolkit.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// In a Wayland session the window goes through the session's X server (XWayland) when one is
// reachable: there the desktop keeps the program to one taskbar entry, puts its windows where
// they were designed to be and minimizes them together, which a native Wayland window cannot
// ask for. A platform the user chose (QT_QPA_PLATFORM) is left alone.
bool PreferX11() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && *chosen != '\0') return false;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

}  // namespace

int main(int argc, char** argv) {
  pavik::EndAtOnceOnTermination();
  if (!HasDisplay()) {
    std::fputs(
        "pavik: this is a desktop program and needs a graphical session (no DISPLAY or\n"
        "WAYLAND_DISPLAY is set). Start it from the desktop, or under a virtual X server\n"
        "with: xvfb-run -a pavik\n",
        stderr);
    return 1;
  }
  // The regional settings are complete before any window exists; the watch comes first so
  // that no change can fall between it and the first read.
  auto watch = std::make_unique<pavik::SettingsWatch>();
  pavik::ReadRegionalSettings();

  // The command line is ignored: the toolkit is given the program's name and, where X11 is
  // preferred, that platform; nothing of the user's, so that none of its own options
  // (-platform, -style, ...) can change the program.
  static char fallback_name[] = "pavik";
  static char platform_option[] = "-platform";
  static char x11_platform[] = "xcb";
  char* program = argc > 0 && argv[0] != nullptr ? argv[0] : fallback_name;
  int toolkit_argc = 1;
  char* toolkit_argv[] = {program, nullptr, nullptr, nullptr};
  if (PreferX11()) {
    toolkit_argv[toolkit_argc++] = platform_option;
    toolkit_argv[toolkit_argc++] = x11_platform;
  }
  QApplication toolkit(toolkit_argc, toolkit_argv);
  pavik::UseItalianToolkitTexts();
  QApplication::setApplicationName(QStringLiteral("pavik"));
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(pavik::product::ApplicationId.data(),
                        static_cast<qsizetype>(pavik::product::ApplicationId.size())));

  pavik::TApplication application(program);
  pavik::SessionEnd session_end(application);
  pavik::SettingsNotifier settings(std::move(watch));
  return pavik::RunProgram(application);
}
