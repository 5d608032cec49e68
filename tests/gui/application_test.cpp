// The application object: title, the main window as the program's entry, error guard and
// error box, the exit statuses of the event loop, and the end of the session by SIGTERM.
#include <algorithm>
#include <csignal>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/qt/program.h"
#include "core/math_error.h"
#include "core/regional_settings.h"
#include "app/qt/forms/form1.h"
#include "app/qt/forms/info.h"
#include "app/qt/shell/application.h"
#include "app/qt/shell/guard.h"
#include "app/qt/shell/session_end.h"
#include "gui_support.h"

using namespace pavik;
using pavik::test::Control;

class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  // The program file's name lowered by Unicode's rules after its first character, also where
  // nothing is left to lower. (Which part of the path is the name is tests/forms'.)
  void provisionalTitle_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("upper case with extension") << "PAVIK.EXE"
                                               << "Pavik";
    QTest::newRow("first letter kept as it is") << "pAVIK"
                                                << "pavik";
    QTest::newRow("beyond ASCII") << "/usr/bin/CITT\u00C0"
                                  << "Citt\u00E0";
    QTest::newRow("dot file") << "/tmp/.pavik"
                              << "";
  }
  void provisionalTitle() {
    QFETCH(QString, file);
    QFETCH(QString, title);
    const QByteArray bytes = file.toUtf8();
    QCOMPARE(TitleFromProgramFile(
                 std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))),
             title);
  }

  void titleIsNotTheWindowCaption() {
    TApplication application("/usr/bin/pavik");
    QCOMPARE(application.Title(), QStringLiteral("pavik"));
    application.SetTitle(pavik::test::kTitle);
    QCOMPARE(application.Title(), pavik::test::kTitle);
    application.CreateForm(Form1);
    QCOMPARE(application.MainForm(), static_cast<QWidget*>(Form1));
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Nothing appends the title to the captions of the windows.
    QCOMPARE(Form1->windowHandle()->title(), QStringLiteral("Lire <-> Euro"));
    QVERIFY(QGuiApplication::applicationDisplayName() != pavik::test::kTitle);
    QVERIFY(!QApplication::windowIcon().isNull());
  }

  // The main window is the program's one entry on the desktop: nothing else of the program's
  // is shown with it.
  void mainWindowIsTheProgramsEntry() {
    pavik::test::Program program;
    QVERIFY(program.Ready());
    QStringList shown;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible()) shown << window->objectName();
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(QGuiApplication::focusWindow(), Form1->windowHandle());
  }

  // Minimizing the converter window hides Info; restoring it shows Info again, and the
  // converter window that was active comes back active. (Which window a desktop activates as
  // windows reappear is the desktop's: the end-to-end tests try Info active under each.)
  void minimizedTogether() {
    pavik::test::Program program;
    QVERIFY(program.Ready());
    Info->Show();
    QVERIFY(pavik::test::BecomesActive(Info));
    Form1->activateWindow();
    QVERIFY(pavik::test::BecomesActive(Form1));
    Form1->showMinimized();
    QTRY_VERIFY(Form1->isMinimized());
    QTRY_VERIFY(!Info->isVisible());
    Form1->showNormal();
    QTRY_VERIFY(!Form1->isMinimized());
    QTRY_VERIFY(Info->isVisible());
    QVERIFY(!Info->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
  }

  void guardShowsTheMessage_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("invalid operation") << 0 << "Invalid floating point operation.";
    QTest::newRow("overflow") << 1 << "Floating point overflow.";
    QTest::newRow("start-up error") << 2 << "Resource TFORM1 not found.";
  }
  void guardShowsTheMessage() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    pavik::test::Program program;
    QVERIFY(program.Ready());
    bool before = false;
    bool after = false;
    const auto seen = pavik::test::WhileErrorBoxes([&] {
      Guard([&] {
        before = true;
        if (kind == 0) throw EInvalidOp();
        if (kind == 1) throw EOverflow();
        throw std::runtime_error("Resource TFORM1 not found");
      });
      after = true;  // the guard let nothing through
    });
    QCOMPARE(seen.shown, 1);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.caption, pavik::test::kTitle);
    QVERIFY(before && after);
  }

  // Disabled while the box is open: exactly the visible, enabled windows; afterwards exactly
  // those are enabled again and the window that was active is active again.
  void errorBoxDisablesExactlyTheOpenWindows() {
    pavik::test::Program program;
    QVERIFY(program.Ready());
    QWidget disabled_one;
    disabled_one.setObjectName("DisabledOne");
    disabled_one.setEnabled(false);
    disabled_one.show();
    QWidget hidden_one;
    hidden_one.setObjectName("HiddenOne");
    Info->Show();
    QVERIFY(pavik::test::BecomesActive(Info));
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(Info, "BitBtn1"));
    QWidget* active = QApplication::activeWindow();
    QCOMPARE(active, static_cast<QWidget*>(Info));

    bool form1_during = true;
    bool info_during = true;
    bool disabled_during = true;
    const auto seen = pavik::test::WhileErrorBoxes([&] {
      Guard([&] {
        QTimer::singleShot(0, [&] {
          form1_during = Form1->isEnabled();
          info_during = Info->isEnabled();
          disabled_during = disabled_one.isEnabled();
        });
        throw EOverflow();
      });
    });
    QCOMPARE(seen.shown, 1);
    QVERIFY(!form1_during);
    QVERIFY(!info_during);
    QVERIFY(!disabled_during);
    QVERIFY(Form1->isEnabled());
    QVERIFY(Info->isEnabled());
    QVERIFY(!disabled_one.isEnabled());
    QVERIFY(hidden_one.isEnabled());
    QTRY_COMPARE(QApplication::activeWindow(), active);
    QTRY_COMPARE(QApplication::focusWidget(), Control<QWidget>(Info, "BitBtn1"));
  }

  void errorBoxKeepsTheAmountSelection() {
    pavik::test::Program program;
    QVERIFY(program.Ready());
    auto* edit1 = Control<QLineEdit>(Form1, "Edit1");
    edit1->setText("12345");
    edit1->setSelection(1, 2);
    pavik::test::WhileErrorBoxes([] { Guard([] { throw EInvalidOp(); }); });
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit1));
    QCOMPARE(edit1->selectedText(), QStringLiteral("23"));
  }

  void runEndsWithStatus_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("status");
    QTest::newRow("converter window closed") << "close" << 0;
    QTest::newRow("closed while Info is shown") << "close with info" << 0;
    QTest::newRow("File > Esci") << "esci" << 1;
    QTest::newRow("SIGTERM") << "sigterm" << 0;
    QTest::newRow("Info closed, then the converter window") << "info then close" << 0;
  }
  void runEndsWithStatus() {
    QFETCH(QString, how);
    QFETCH(int, status);
    RegionalSettings = TRegionalSettings{};
    TApplication application("/usr/bin/pavik");
    SessionEnd session_end(application);
    QPointer<QWidget> form1;
    QPointer<QWidget> info;
    bool started = false;  // both forms made, the converter window shown by Run
    bool info_closed_first_kept_running = false;

    // The program as main starts it; its first events come once the loop runs.
    QTimer::singleShot(50, [&] {
      form1 = Form1;
      info = Info;
      started = form1 != nullptr && info != nullptr && Form1->isVisible() && !Info->isVisible();
      if (how == "close with info" || how == "esci") Info->Show();
      QTimer::singleShot(50, [&] {
        if (how == "close" || how == "close with info") Form1->close();
        if (how == "esci") Control<QAction>(Form1, "Esci1")->trigger();
        if (how == "sigterm") std::raise(SIGTERM);
        if (how == "info then close") {
          Info->Show();
          Info->close();
          QTimer::singleShot(50, [&] {
            info_closed_first_kept_running = !application.Terminated() && Form1->isVisible();
            Form1->close();
          });
        }
      });
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    QCOMPARE(RunProgram(application), status);
    watchdog.stop();
    QVERIFY(started);
    QCOMPARE(application.Title(), pavik::test::kTitle);
    // The exit sequence destroyed both forms.
    QVERIFY(form1 == nullptr);
    QVERIFY(info == nullptr);
    QVERIFY(Form1 == nullptr);
    QVERIFY(Info == nullptr);
    if (how == "info then close") QVERIFY(info_closed_first_kept_running);
  }
};

QTEST_MAIN(ApplicationTest)
#include "application_test.moc"
