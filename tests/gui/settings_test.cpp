// The re-read of the regional settings while the program runs: a change of the system's locale
// configuration reaches the next conversion; the text already shown keeps its marks.
// Runs with LOCPATH pointing at locales compiled for the tests.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt/shell/settings_notifier.h"
#include "core/regional_settings.h"
#include "app/qt/forms/form1.h"
#include "gui_support.h"
#include "platform/locale_settings.h"
#include "platform/settings_watch.h"

using namespace pavik;
using pavik::test::Control;

namespace {

bool WriteConfig(const QString& path, const QByteArray& text, bool replace) {
  if (replace) {  // as editors and localectl do: a new file renamed over the old one
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
  }
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace

class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(!qEnvironmentVariableIsEmpty("LOCPATH"), "the test locales are not set up");
    QVERIFY2(QDir(qEnvironmentVariable("LOCPATH")).exists(QStringLiteral("it_IT.utf8")),
             "it_IT.utf8 is not compiled");
  }

  void changeReachesTheNextConversion_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("file replaced") << true;
    QTest::newRow("file rewritten in place") << false;
  }
  void changeReachesTheNextConversion() {
    QFETCH(bool, replace);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString config = folder.filePath(QStringLiteral("locale"));
    QVERIFY(WriteConfig(config, "LANG=C\n", false));
    qputenv("PAVIK_LOCALE_CONFIG", QFile::encodeName(config));

    pavik::test::Program program;
    QVERIFY(program.Ready());
    SettingsNotifier notifier(std::make_unique<SettingsWatch>(SystemLocaleConfigPaths()));
    ReadRegionalSettings();
    QCOMPARE(RegionalSettings.DecimalMark, '.');

    auto* edit1 = Control<QLineEdit>(Form1, "Edit1");
    auto* edit2 = Control<QLineEdit>(Form1, "Edit2");
    edit1->setText("1000");
    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    QCOMPARE(edit2->text(), QStringLiteral("0.52"));

    QVERIFY(WriteConfig(config, "LANG=it_IT.UTF-8\n", replace));
    QTRY_COMPARE(RegionalSettings.DecimalMark, ',');
    QCOMPARE(edit2->text(), QStringLiteral("0.52"));  // shown before the change
    QCOMPARE(edit1->text(), QStringLiteral("1000"));  // the amount is read as before

    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    QCOMPARE(edit2->text(), QStringLiteral("0,52"));
    QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    QCOMPARE(edit2->text(), QStringLiteral("\u20AC 1.936.270"));

    QVERIFY(WriteConfig(config, "LANG=C\n", replace));
    QTRY_COMPARE(RegionalSettings.DecimalMark, '.');
    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    QCOMPARE(edit2->text(), QStringLiteral("0.52"));
    qunsetenv("PAVIK_LOCALE_CONFIG");
  }
};

QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
