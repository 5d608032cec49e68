// The toolkit's own texts in the program's windows: Italian whatever the system's locale (the
// tests run in C.UTF-8), and drawn in the window font.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/qt/forms/controls.h"
#include "app/qt/forms/toolkit_texts.h"
#include "app/qt/forms/window_font.h"

using namespace pavik;

// Each slot checks text that Qt builds itself: the standard context menu of a TEdit and the
// standard buttons of a QMessageBox. Every check relies on initTestCase having switched those
// texts to Italian first.
class ToolkitTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // Every later slot depends on this switch. If UseItalianToolkitTexts reports failure, the run
  // stops here instead of failing on each Italian text in turn.
  void initTestCase() { QVERIFY(UseItalianToolkitTexts()); }

  // The amount field's context menu, as a right click opens it.
  void contextMenu() {
    TEdit edit;
    edit.setText(QStringLiteral("1000"));
    edit.selectAll();
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // Separators carry no text and are skipped. Each remaining text loses its '&' mnemonic markers
    // and everything from the first tab on, so "&Copia\tCtrl+C" is compared as "Copia".
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator())
        texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    for (const char* italian :
         {"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Seleziona tutto"}) {
      QVERIFY2(texts.contains(QString::fromUtf8(italian)),
               qPrintable(texts.join(QLatin1String(", "))));
    }
    // The window font is taken as QFontInfo resolves it, so family and pixel size are those
    // actually in use rather than those requested.
    QCOMPARE(menu->font().family(), QFontInfo(WindowFont()).family());
    QCOMPARE(QFontInfo(menu->font()).pixelSize(), QFontInfo(WindowFont()).pixelSize());
  }

  void standardButtons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "Annulla";
    QTest::newRow("Yes") << int(QMessageBox::Yes) << "Sì";
    QTest::newRow("Close") << int(QMessageBox::Close) << "Chiudi";
  }
  void standardButtons() {
    QFETCH(int, button);
    QFETCH(QString, text);
    QMessageBox box;
    // Only the button under test is set on the box, so button() below finds it instead of
    // returning a null pointer.
    box.setStandardButtons(QMessageBox::StandardButton(button));
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->text().remove(QLatin1Char('&')),
             text);
    QCOMPARE(box.button(QMessageBox::StandardButton(button))->font().family(),
             QFontInfo(WindowFont()).family());
  }
};

QTEST_MAIN(ToolkitTextsTest)
#include "toolkit_texts_test.moc"
