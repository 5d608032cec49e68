#include "gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include "app/qt/program.h"
#include "core/regional_settings.h"
#include "app/qt/forms/form1.h"
#include "app/qt/forms/info.h"
#include "app/qt/forms/window_font.h"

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

DesignedWindow ReadLayout(const Layout& layout) {
  DesignedWindow window;
  window.name = QString::fromUtf8(layout.name);
  window.place = QPoint(layout.left, layout.top);
  window.client = QSize(layout.client_width, layout.client_height);
  for (const LayoutControl& design : layout.controls) {
    DesignedControl control;
    control.name = QString::fromUtf8(design.name);
    control.kind = design.kind;
    control.parent = QString::fromUtf8(
        design.parent < 0 ? layout.client_area
                          : layout.controls[static_cast<std::size_t>(design.parent)].name);
    control.geometry =
        QRect(design.rect.left, design.rect.top, design.rect.width, design.rect.height);
    control.text = QString::fromUtf8(design.text);
    control.enabled = !Has(design.flags, ControlFlag::kDisabled);
    control.bold = Has(design.flags, ControlFlag::kBold);
    control.underline = Has(design.flags, ControlFlag::kUnderline);
    control.auto_size = Has(design.flags, ControlFlag::kAutoSize);
    window.controls.append(control);
  }
  return window;
}

void AddDesignedControlRows(const Layout& layout) {
  QTest::addColumn<DesignedControl>("design");
  for (const DesignedControl& control : ReadLayout(layout).controls) {
    QTest::newRow(qPrintable(control.name)) << control;
  }
}

void CompareWithDesign(const QWidget* window, const DesignedControl& design) {
  const TextHeightScale scale = ScaleFor(window->logicalDpiY());
  const auto* control = window->findChild<QWidget*>(design.name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), design.parent);
  QCOMPARE(control->pos(), Scaled(scale, design.geometry).topLeft());
  if (design.auto_size) {
    const QFontMetrics metrics(control->font());
    QCOMPARE(control->size(), QSize(metrics.horizontalAdvance(design.text), metrics.height()));
  } else {
    QCOMPARE(control->size(), Scaled(scale, design.geometry).size());
  }
  QCOMPARE(control->isEnabled(), design.enabled);
  QCOMPARE(control->font().bold(), design.bold);
  QCOMPARE(control->font().underline(), design.underline);
  if (!design.text.isEmpty()) QCOMPARE(control->property("text").toString(), design.text);
}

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
