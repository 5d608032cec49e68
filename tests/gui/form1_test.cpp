// The converter window as the toolkit shows it, on the offscreen platform: its layout, fonts and
// sizes, the keys and the focus as the toolkit delivers them, the error box, the menu, and one
// conversion through its widgets that shows the view wired to the handlers. What the handlers
// do with each amount and each error is tested once, against a fake view, in tests/forms.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "core/regional_settings.h"
#include "app/qt/forms/controls.h"
#include "app/qt/forms/form1.h"
#include "app/qt/forms/info.h"
#include "app/qt/forms/window_font.h"
#include "gui_support.h"

using namespace pavik;
using pavik::test::Control;

namespace {

TRegionalSettings Settings(char decimal, char group, const char* symbol, std::uint8_t pattern,
                           std::uint8_t negative) {
  TRegionalSettings s;
  s.DecimalMark = decimal;
  s.GroupMark = group;
  s.CurrencySymbol = symbol;
  s.CurrencyPattern = pattern;
  s.NegCurrencyPattern = negative;
  return s;
}

// it_IT as glibc gives it: "," decimal mark, "." group mark, symbol before with a blank.
const TRegionalSettings kItalian = Settings(',', '.', "\xE2\x82\xAC", 2, 9);

QWidget* Focused() { return QApplication::focusWidget(); }

}  // namespace

class Form1Test : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<pavik::test::Program> program_;
  QLineEdit* edit1_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLabel* label2_ = nullptr;
  TButton* button1_ = nullptr;
  TButton* button2_ = nullptr;

 private slots:
  void init() {
    program_ = std::make_unique<pavik::test::Program>();
    QVERIFY(program_->Ready());
    edit1_ = Control<QLineEdit>(Form1, "Edit1");
    edit2_ = Control<QLineEdit>(Form1, "Edit2");
    label2_ = Control<QLabel>(Form1, "Label2");
    button1_ = Control<TButton>(Form1, "Button1");
    button2_ = Control<TButton>(Form1, "Button2");
    QVERIFY(edit1_ && edit2_ && label2_ && button1_ && button2_);
  }
  void cleanup() { program_.reset(); }

  // The window as its layout designs it, every place and size scaled by the screen's text
  // height: names, parents, places, sizes, states and fonts.
  void layout_data() { pavik::test::AddDesignedControlRows(pavik::kForm1Layout); }
  void layout() {
    QFETCH(pavik::test::DesignedControl, design);
    pavik::test::CompareWithDesign(Form1, design);
  }

  void window() {
    const pavik::test::DesignedWindow design = pavik::test::ReadLayout(pavik::kForm1Layout);
    const TextHeightScale scale = ScaleFor(Form1->logicalDpiY());
    QCOMPARE(Form1->objectName(), design.name);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Lire <-> Euro"));
    QCOMPARE(Control<QWidget>(Form1, "ClientArea")->size(),
             QSize(scale.Apply(design.client.width()), scale.Apply(design.client.height())));
    QCOMPARE(Form1->pos(), design.place);  // the place on the screen is not scaled
    QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(label2_->text(), QStringLiteral("Euro"));
    QCOMPARE(edit2_->text(), QStringLiteral("0"));
    QCOMPARE(Control<QLabel>(Form1, "Label1")->text(),
             QStringLiteral("  Importo  da  convertire:"));
    QCOMPARE(button1_->text(), QStringLiteral("Lire -> Euro"));
    QCOMPARE(button2_->text(), QStringLiteral("Euro -> Lire"));
    QVERIFY(!Info->isVisible());
  }

  // Every caption inside its control in the window font.
  void captionsFit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("margin");  // pixels each side that a frame takes
    QTest::newRow("Label1 bold") << "Label1" << 0;
    QTest::newRow("Label2 bold") << "Label2" << 0;
    QTest::newRow("Button1") << "Button1" << 3;
    QTest::newRow("Button2") << "Button2" << 3;
  }
  void captionsFit() {
    QFETCH(QString, name);
    QFETCH(int, margin);
    auto* control = Form1->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    const QString text = control->property("text").toString();
    const QFontMetrics metrics(control->font());
    QVERIFY2(metrics.horizontalAdvance(text) <= control->width() - 2 * margin,
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(metrics.horizontalAdvance(text))
                            .arg(control->width())));
    QVERIFY(metrics.height() <= control->height());
  }

  void startsWithAmountSelected() {
    QCOMPARE(Focused(), edit1_);
    QCOMPARE(edit1_->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(edit1_, "7");
    QCOMPARE(edit1_->text(), QStringLiteral("7"));
  }

  // The one conversion through the window's own widgets and the mouse: the view hands the
  // amount field's text to the handlers and shows what they give it, a result beyond ASCII
  // included (every row of the conversions is the handlers', tested against a fake view in
  // tests/forms).
  void conversionThroughTheWidgets() {
    RegionalSettings = kItalian;
    edit1_->setText(QStringLiteral("1"));
    QTest::mouseClick(button2_, Qt::LeftButton);
    QCOMPARE(edit2_->text(), QStringLiteral("\u20AC 1.936"));
    QCOMPARE(label2_->text(), QStringLiteral("Lire"));
    QCOMPARE(edit1_->text(), QStringLiteral("1"));
    QCOMPARE(Focused(), edit1_);
    QCOMPARE(edit1_->selectedText(), QStringLiteral("1"));
  }

  void unitLabelSizesToItsText() {
    edit1_->setText("1");
    const QPoint left = label2_->pos();
    QTest::mouseClick(button2_, Qt::LeftButton);
    QCOMPARE(label2_->pos(), left);
    QCOMPARE(label2_->width(),
             QFontMetrics(label2_->font()).horizontalAdvance(QStringLiteral("Lire")));
    QTest::mouseClick(button1_, Qt::LeftButton);
    QCOMPARE(label2_->text(), QStringLiteral("Euro"));
    QCOMPARE(label2_->width(),
             QFontMetrics(label2_->font()).horizontalAdvance(QStringLiteral("Euro")));
  }

  void enterEnterConvertsLireToEuro() {
    QTest::keyClicks(edit1_, "1000");
    QTest::keyClick(edit1_, Qt::Key_Return);
    QCOMPARE(Focused(), button1_);
    QVERIFY(button1_->isDefault());                 // drawn and acting as the default button
    QCOMPARE(edit2_->text(), QStringLiteral("0"));  // the first Enter converts nothing
    QTest::keyClick(button1_, Qt::Key_Return);
    QCOMPARE(edit2_->text(), QStringLiteral("0.52"));
    QCOMPARE(Focused(), edit1_);
    QCOMPARE(edit1_->selectedText(), QStringLiteral("1000"));
    QVERIFY(!button1_->isDefault());
  }

  // Both Enter keys, also with a modifier held, as the toolkit delivers them to the amount
  // field: Alt+Enter is not taken by the menu bar, nor Ctrl+Enter by a shortcut.
  void enterInAmountWithModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier);
  }
  void enterInAmountWithModifiers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTest::keyClick(edit1_, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Focused(), button1_);
    QCOMPARE(edit2_->text(), QStringLiteral("0"));
  }

  void enterOnButtonWithModifiersDoesNotClick_data() {
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift") << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
  }
  void enterOnButtonWithModifiersDoesNotClick() {
    QFETCH(int, modifiers);
    edit1_->setText("1000");
    button1_->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(button1_, &QPushButton::clicked);
    QTest::keyClick(button1_, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(edit2_->text(), QStringLiteral("0"));
    QTest::keyClick(button1_, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicks.count(), 1);
  }

  void spaceClicksTheFocusedButton() {
    edit1_->setText("1");
    QTest::keyClick(edit1_, Qt::Key_Tab);
    QTest::keyClick(button1_, Qt::Key_Tab);
    QCOMPARE(Focused(), button2_);
    QTest::keyClick(button2_, Qt::Key_Space);
    QCOMPARE(edit2_->text(), QStringLiteral("1,936"));  // clicked: the euro converted
  }

  void tabCycles() {
    QWidget* order[] = {edit1_, button1_, button2_, edit1_};
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(order[i], Qt::Key_Tab);
      QCOMPARE(Focused(), order[i + 1]);
    }
    QCOMPARE(edit1_->selectedText(), QStringLiteral("0"));
    for (int i = 3; i > 0; --i) {
      QTest::keyClick(order[i], Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(Focused(), order[i - 1]);
    }
  }

  void arrowKeys_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("Button1 Right") << "Button1" << int(Qt::Key_Right) << "Button2";
    QTest::newRow("Button1 Down") << "Button1" << int(Qt::Key_Down) << "Button2";
    QTest::newRow("Button2 Right skips Edit2") << "Button2" << int(Qt::Key_Right) << "Edit1";
    QTest::newRow("Button2 Down skips Edit2") << "Button2" << int(Qt::Key_Down) << "Edit1";
    QTest::newRow("Button2 Left") << "Button2" << int(Qt::Key_Left) << "Button1";
    QTest::newRow("Button2 Up") << "Button2" << int(Qt::Key_Up) << "Button1";
    QTest::newRow("Button1 Left") << "Button1" << int(Qt::Key_Left) << "Edit1";
    QTest::newRow("Button1 Up") << "Button1" << int(Qt::Key_Up) << "Edit1";
    QTest::newRow("Edit1 Left moves the caret") << "Edit1" << int(Qt::Key_Left) << "Edit1";
    QTest::newRow("Edit1 Down stays") << "Edit1" << int(Qt::Key_Down) << "Edit1";
  }
  void arrowKeys() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    auto* start = Form1->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(Focused(), start);
    QTest::keyClick(start, Qt::Key(key));
    QCOMPARE(Focused()->objectName(), to);
    if (to == QStringLiteral("Edit1") && from != to)
      QCOMPARE(edit1_->selectedText(), edit1_->text());
  }

  void escapeDoesNothing() {
    edit1_->setText("5");
    for (QWidget* control : {static_cast<QWidget*>(edit1_), static_cast<QWidget*>(button1_)}) {
      control->setFocus(Qt::TabFocusReason);
      QTest::keyClick(control, Qt::Key_Escape);
      QCOMPARE(Focused(), control);
      QVERIFY(Form1->isVisible());
      QCOMPARE(edit1_->text(), QStringLiteral("5"));
      QCOMPARE(edit2_->text(), QStringLiteral("0"));
    }
    QVERIFY(!program_->Application().Terminated());
  }

  void resultFieldCannotBeFocused() {
    QCOMPARE(edit2_->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(edit2_, Qt::LeftButton);
    QVERIFY(Focused() != edit2_);
  }

  // An error in a handler, from a click, in the error box: the window that was active and its
  // focused button come back when the box is closed, Info shown beside it. (What the error
  // leaves on the window is the handlers', tested in tests/forms.)
  void errorBoxOfAClick() {
    Info->Show();
    QVERIFY(pavik::test::BecomesActive(Info));
    Form1->activateWindow();
    QVERIFY(pavik::test::BecomesActive(Form1));

    edit1_->setText(QStringLiteral("+INF"));
    const auto seen =
        pavik::test::WhileErrorBoxes([&] { QTest::mouseClick(button2_, Qt::LeftButton); });
    QCOMPARE(seen.shown, 1);
    QCOMPARE(seen.text, QStringLiteral("Invalid floating point operation."));
    QCOMPARE(seen.caption, pavik::test::kTitle);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    QVERIFY2(seen.enabled_windows_while_open.isEmpty(),
             qPrintable(seen.enabled_windows_while_open.join(',')));

    QVERIFY(Form1->isEnabled() && Info->isEnabled());
    QVERIFY(!edit2_->isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    QTRY_COMPARE(Focused(), static_cast<QWidget*>(button2_));
    QVERIFY(!program_->Application().Terminated());
  }

  void errorFromEnterKey() {
    edit1_->setText("+INF");
    edit1_->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit1_, Qt::Key_Return);
    const auto seen =
        pavik::test::WhileErrorBoxes([&] { QTest::keyClick(button1_, Qt::Key_Return); });
    QCOMPARE(seen.shown, 1);
    QTRY_COMPARE(Focused(), static_cast<QWidget*>(button1_));
    // The loop goes on: the next conversion works.
    edit1_->setText("1000");
    QTest::keyClick(button1_, Qt::Key_Return);
    QCOMPARE(edit2_->text(), QStringLiteral("0.52"));
  }

  void menu() {
    auto* bar = Control<QMenuBar>(Form1, "MainMenu1");
    QVERIFY(bar != nullptr);
    QStringList top;
    for (QAction* action : bar->actions()) {
      top << action->text();
      QVERIFY(action->shortcut().isEmpty());
    }
    QCOMPARE(top, (QStringList{QStringLiteral("&File"), QStringLiteral("&Info")}));
    auto* file = Control<QMenu>(Form1, "Exit1");
    QVERIFY(file != nullptr);
    QCOMPARE(file->menuAction(), bar->actions().at(0));
    QCOMPARE(file->actions().size(), 1);
    QCOMPARE(file->actions().at(0)->objectName(), QStringLiteral("Esci1"));
    QCOMPARE(file->actions().at(0)->text(), QStringLiteral("&Esci"));
    QVERIFY(file->actions().at(0)->shortcut().isEmpty());
    QCOMPARE(bar->actions().at(1)->objectName(), QStringLiteral("About1"));
    QVERIFY(bar->actions().at(1)->menu() == nullptr);  // a command item on the bar itself
  }

  void infoFromItsMnemonic() {
    QTest::keyClick(edit1_, Qt::Key_I, Qt::AltModifier);
    QTRY_VERIFY(Info->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Info));
    QVERIFY(!program_->Application().Terminated());
  }

  void infoTwiceIsOneWindowInFront() {
    auto* about = Control<QAction>(Form1, "About1");
    about->trigger();
    QVERIFY(pavik::test::BecomesActive(Info));
    TInfo* first = Info;
    Form1->activateWindow();
    QVERIFY(pavik::test::BecomesActive(Form1));
    about->trigger();
    QVERIFY(pavik::test::BecomesActive(Info));
    QCOMPARE(Info, first);
    int infos = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      infos += qobject_cast<TInfo*>(window) != nullptr;
    QCOMPARE(infos, 1);
  }

  void esciEndsAtOnceWithStatusOne() {
    Info->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Info));
    Control<QAction>(Form1, "Esci1")->trigger();
    QVERIFY(program_->Application().Terminated());
    QCOMPARE(program_->Application().ExitStatus(), 1);
    QVERIFY(!Form1->isVisible());
    QVERIFY(!Info->isVisible());
  }

  void esciFromTheKeyboard() {
    QTest::keyClick(edit1_, Qt::Key_F, Qt::AltModifier);
    auto* file = Control<QMenu>(Form1, "Exit1");
    QTRY_VERIFY(file->isVisible());
    QTest::keyClick(file, Qt::Key_E);
    QTRY_VERIFY(program_->Application().Terminated());
    QCOMPARE(program_->Application().ExitStatus(), 1);
  }

  void closingEndsWithStatusZero() {
    Info->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Info));
    QVERIFY(Form1->close());
    QVERIFY(program_->Application().Terminated());
    QCOMPARE(program_->Application().ExitStatus(), 0);
  }
};

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
