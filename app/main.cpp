// The program's entry: settings, application object, then the start-up steps (app/program.h).
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QString>

#include "app/program.h"
#include "platform/settings_source.h"
#include "platform/settings_watch.h"
#include "product/product.h"
#include "shell/application.h"
#include "shell/session_end.h"
#include "shell/settings_notifier.h"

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

}  // namespace

int main(int argc, char** argv) {
  pavik::EndAtOnceOnTermination();
  if (!HasDisplay()) {
    std::fputs("pavik: this is a desktop program and needs a graphical session (no DISPLAY or\n"
               "WAYLAND_DISPLAY is set). Start it from the desktop, or under a virtual X server\n"
               "with: xvfb-run -a pavik\n",
               stderr);
    return 1;
  }
  // The regional settings are complete before any window exists; the watch comes first so
  // that no change can fall between it and the first read.
  auto watch = std::make_unique<pavik::SettingsWatch>();
  pavik::ReadRegionalSettings();

  // The command line is ignored: the toolkit is given the program's name and nothing else,
  // so that none of its own options (-platform, -style, ...) can change the program.
  static char fallback_name[] = "pavik";
  char* program = argc > 0 && argv[0] != nullptr ? argv[0] : fallback_name;
  int toolkit_argc = 1;
  char* toolkit_argv[] = {program, nullptr};
  QApplication toolkit(toolkit_argc, toolkit_argv);
  QApplication::setApplicationName(QStringLiteral("pavik"));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(
      pavik::product::ApplicationId.data(),
      static_cast<qsizetype>(pavik::product::ApplicationId.size())));

  pavik::TApplication application(program);
  pavik::SessionEnd session_end(application);
  pavik::SettingsNotifier settings(std::move(watch));
  return pavik::RunProgram(application);
}
