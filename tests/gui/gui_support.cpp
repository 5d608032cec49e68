#include "gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/program.h"
#include "core/regional_settings.h"
#include "forms/form1.h"
#include "forms/info.h"

namespace pavik::test {

Program::Program() {
  RegionalSettings = TRegionalSettings{};
  application_ = std::make_unique<TApplication>("/usr/bin/pavik");
  StartProgram(*application_);
  Form1->show();
  Form1->activateWindow();
  ready_ = QTest::qWaitForWindowActive(Form1);
}

Program::~Program() { application_.reset(); }

bool BecomesActive(const QWidget* window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

SeenErrorBox WhileErrorBoxes(const std::function<void()>& trigger) {
  SeenErrorBox seen;
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    ++seen.shown;
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons.clear();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    seen.enabled_windows_while_open.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != box && window->isVisible() && window->isEnabled()) {
        seen.enabled_windows_while_open << window->objectName();
      }
    }
    QTest::keyClick(box, Qt::Key_Return);
  });
  watcher.start();
  trigger();
  watcher.stop();
  return seen;
}

}  // namespace pavik::test
