/*
 * Builds the program the window tests run against, and reads layout files into designs that the
 * tests compare with the live windows. Program resets the regional settings, starts the
 * application, and shows and activates Form1. It records whether Form1 became active, and its
 * destructor drops the application. ReadLayout walks the layout XML once, keeping a stack of open
 * widgets, and fills a DesignedWindow. AddDesignedControlRows turns that window into data rows,
 * and CompareWithDesign checks one row against the window. WhileErrorBoxes polls for a modal
 * message box while a trigger runs, records the box and answers it with Enter.
 */
#include "gui_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QXmlStreamReader>
#include <QTest>
#include <QTimer>

#include "app/qt/program.h"
#include "core/regional_settings.h"
#include "app/qt/forms/form1.h"
#include "app/qt/forms/info.h"
#include "app/qt/forms/window_font.h"

namespace pavik::test {

Program::Program() {
  // Reset before start-up, so settings that an earlier test assigned, such as the Italian ones, do
  // not reach the next test.
  RegionalSettings = TRegionalSettings{};
  application_ = std::make_unique<TApplication>("/usr/bin/pavik");
  StartProgram(*application_);
  Form1->show();
  Form1->activateWindow();
  // False when Form1 is not active before the wait times out; each init checks it with QVERIFY.
  ready_ = QTest::qWaitForWindowActive(Form1);
}

Program::~Program() { application_.reset(); }

DesignedWindow ReadLayout(const QString& file) {
  DesignedWindow window;
  QFile input(file);
  // An unopenable file returns a window with an empty name, so the name comparison in
  // AddDesignedControlRows fails.
  if (!input.open(QIODevice::ReadOnly)) return window;
  QXmlStreamReader xml(&input);
  QList<qsizetype> open;  // the controls whose <widget> is open, innermost last; -1: the window
  QString property;       // the <property> being read
  int actions = 0;        // inside an <action>, whose properties belong to no control
  // Null when no widget is open or when the innermost one is the window itself (-1), so property
  // values then go to the window's own fields.
  auto current = [&]() -> DesignedControl* {
    return open.isEmpty() || open.last() < 0 ? nullptr : &window.controls[open.last()];
  };
  while (!xml.atEnd()) {
    xml.readNext();
    const QStringView tag = xml.name();
    if (xml.isEndElement()) {
      // Clearing the property on its end tag keeps later elements from being read as its values.
      if (tag == u"widget") open.removeLast();
      if (tag == u"property") property.clear();
      if (tag == u"action") --actions;
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    if (tag == u"action") {
      ++actions;
    } else if (tag == u"widget") {
      // The first widget is the window; -1 on the stack marks it.
      if (open.isEmpty()) {
        window.name = name;
        open.append(-1);
      } else {
        const DesignedControl* parent = current();
        DesignedControl control;
        control.name = name;
        control.kind = xml.attributes().value(QLatin1String("class")).toString();
        control.parent = parent != nullptr ? parent->name : window.name;
        window.controls.append(control);
        // An index rather than a pointer, because appending to window.controls can move its
        // elements.
        open.append(window.controls.size() - 1);
      }
    } else if (tag == u"property") {
      // Properties inside an action are dropped, so an action's text never lands on the enclosing
      // control.
      property = actions > 0 ? QString() : name;
    } else if (!property.isEmpty() && !open.isEmpty()) {
      DesignedControl* control = current();
      if (control == nullptr) {  // the window's own designed place and client area
        // For example, designLeft holding the number 200 sets place.x to 200.
        if (tag != u"number") continue;
        const int value = xml.readElementText().toInt();
        if (property == u"designLeft") window.place.setX(value);
        if (property == u"designTop") window.place.setY(value);
        if (property == u"clientWidth") window.client.setWidth(value);
        if (property == u"clientHeight") window.client.setHeight(value);
        continue;
      }
      // The rect element only wraps the values. Its x, y, width and height children of 8, 16, 100
      // and 21 give QRect(8,16,100,21). A control with no geometry keeps a default QRect, which is
      // not valid.
      if (property == u"geometry" && tag != u"rect") {
        const int value = xml.readElementText().toInt();
        if (tag == u"x") control->geometry.moveLeft(value);
        if (tag == u"y") control->geometry.moveTop(value);
        if (tag == u"width") control->geometry.setWidth(value);
        if (tag == u"height") control->geometry.setHeight(value);
      } else if (property == u"text" && tag == u"string") {
        control->text = xml.readElementText();
      } else if (property == u"font" && (tag == u"bold" || tag == u"underline")) {
        (tag == u"bold" ? control->bold : control->underline) = xml.readElementText() == u"true";
      } else if ((property == u"enabled" || property == u"autoSize") && tag == u"bool") {
        (property == u"enabled" ? control->enabled : control->auto_size) =
            xml.readElementText() == u"true";
      }
    }
  }
  // On a parse error the name is cleared, so a half-read design fails the name check.
  if (xml.hasError()) window.name.clear();
  return window;
}

void AddDesignedControlRows(const QString& layout_file, const QString& window_name) {
  QTest::addColumn<DesignedControl>("design");
  const DesignedWindow design = ReadLayout(layout_file);
  QCOMPARE(design.name, window_name);
  for (const DesignedControl& control : design.controls) {
    // Only controls whose geometry is valid become rows, each row named after its control.
    if (control.geometry.isValid()) QTest::newRow(qPrintable(control.name)) << control;
  }
}

void CompareWithDesign(const QWidget* window, const DesignedControl& design) {
  const TextHeightScale scale = ScaleFor(window->logicalDpiY());
  const auto* control = window->findChild<QWidget*>(design.name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), design.parent);
  QCOMPARE(control->pos(), scale.Apply(design.geometry).topLeft());
  // A control that sizes itself is expected to be exactly its text's advance and its font's
  // height, with no scaling.
  if (design.auto_size) {
    const QFontMetrics metrics(control->font());
    QCOMPARE(control->size(), QSize(metrics.horizontalAdvance(design.text), metrics.height()));
  } else {
    QCOMPARE(control->size(), scale.Apply(design.geometry).size());
  }
  QCOMPARE(control->isEnabled(), design.enabled);
  QCOMPARE(control->font().bold(), design.bold);
  QCOMPARE(control->font().underline(), design.underline);
  // An empty designed text skips the caption check.
  if (!design.text.isEmpty()) QCOMPARE(control->property("text").toString(), design.text);
}

bool BecomesActive(const QWidget* window) {
  // Returns false when the window is not active before qWaitFor times out.
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

SeenErrorBox WhileErrorBoxes(const std::function<void()>& trigger) {
  SeenErrorBox seen;
  QTimer watcher;
  // The box's own event loop runs while trigger is blocked, so the timer fires every 5 ms inside
  // it.
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    ++seen.shown;
    seen.text = box->text();
    seen.caption = box->windowTitle();
    seen.icon = box->icon();
    // Each box answered replaces the record of the one before, while shown keeps counting.
    seen.buttons.clear();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    seen.enabled_windows_while_open.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Collects every visible window other than the box that stays enabled while the box is open.
      if (window != box && window->isVisible() && window->isEnabled()) {
        seen.enabled_windows_while_open << window->objectName();
      }
    }
    // Enter presses the box's default button, which closes it and lets trigger return.
    QTest::keyClick(box, Qt::Key_Return);
  });
  watcher.start();
  trigger();
  watcher.stop();
  return seen;
}

}  // namespace pavik::test
