// The layouts on screens whose text height differs from the design's: every place and size
// follows the text height, and every caption still fits its control.
#include <QFontMetrics>
#include <QTest>

#include "app/qt/forms/controls.h"
#include "app/qt/forms/window_font.h"
#include "gui_support.h"

using namespace pavik;

class ScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void scaleFollowsTheResolution_data() {
    QTest::addColumn<qreal>("dpi");
    QTest::newRow("96") << 96.0;
    QTest::newRow("120") << 120.0;
    QTest::newRow("144") << 144.0;
    QTest::newRow("192") << 192.0;
  }
  void scaleFollowsTheResolution() {
    QFETCH(qreal, dpi);
    const TextHeightScale scale = ScaleFor(dpi);
    QCOMPARE(scale.design, QFontMetrics(WindowFont(96.0)).height());
    QCOMPARE(scale.IsIdentity(), dpi == 96.0);
    // The text height grows with the resolution, within a pixel of rounding either side.
    QVERIFY(qAbs(scale.actual - scale.design * dpi / 96.0) <= 1.5);
  }

  // At every resolution the window font's captions fit the scaled controls: every caption of
  // a label or a button in both layouts, in its own weight, within the designed width scaled.
  void captionsFit_data() {
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("width");   // designed, at 96 dots per inch
    QTest::addColumn<int>("margin");  // pixels each side that a button's frame takes
    for (const QString& file : {pavik::test::kForm1Layout, pavik::test::kInfoLayout}) {
      const pavik::test::DesignedWindow design = pavik::test::ReadLayout(file);
      QVERIFY2(!design.name.isEmpty(), qPrintable(file));
      for (const pavik::test::DesignedControl& control : design.controls) {
        const bool button = control.kind.endsWith(QLatin1String("Button"));
        if (control.text.isEmpty() || !(button || control.kind.endsWith(QLatin1String("Label")))) {
          continue;
        }
        for (qreal dpi : {96.0, 120.0, 144.0, 192.0}) {
          const QString row = QStringLiteral("%1 %2 %3").arg(dpi).arg(design.name, control.name);
          QTest::newRow(qPrintable(row)) << dpi << control.text << control.bold
                                         << control.geometry.width() << (button ? 3 : 0);
        }
      }
    }
  }
  void captionsFit() {
    QFETCH(qreal, dpi);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(int, width);
    QFETCH(int, margin);
    QFont font = WindowFont(dpi);
    font.setBold(bold);
    const int room = ScaleFor(dpi).Apply(width) - 2 * margin;
    const int used = QFontMetrics(font).horizontalAdvance(text);
    QVERIFY2(used <= room,
             qPrintable(QStringLiteral("%1 px of text in %2 px").arg(used).arg(room)));
  }

  void designIsAppliedScaled() {
    QWidget window;
    window.setProperty("designLeft", 263);
    window.setProperty("designTop", 93);
    window.setProperty("clientWidth", 297);
    window.setProperty("clientHeight", 233);
    auto* client = new QWidget(&window);
    auto* panel = new QWidget(client);
    panel->setGeometry(41, 16, 216, 177);
    auto* edit = new QWidget(panel);
    edit->setGeometry(32, 40, 143, 21);
    auto* label = new TLabel(panel);
    label->setGeometry(72, 104, 27, 13);
    label->setText(QStringLiteral("Lire"));
    label->setAutoSize(true);

    ApplyDesign(&window, client, TextHeightScale{26, 13}, 20);
    QCOMPARE(panel->geometry(), QRect(82, 32, 432, 354));
    QCOMPARE(edit->geometry(), QRect(64, 80, 286, 42));
    QCOMPARE(window.size(), QSize(594, 466 + 20));
    QCOMPARE(window.pos(), QPoint(263, 93));  // the place on the screen is not scaled
    // A label that sizes itself keeps its scaled left edge and takes its text's size.
    QCOMPARE(label->pos(), QPoint(144, 208));
    QCOMPARE(label->size(),
             QSize(QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("Lire")),
                   QFontMetrics(label->font()).height()));
    QCOMPARE(ControlsExtent(panel), QSize(qMax(350, 144 + label->width()), 208 + label->height()));
  }

  void roundingIsToNearest() {
    const TextHeightScale scale{16, 13};
    QCOMPARE(scale.Apply(13), 16);
    QCOMPARE(scale.Apply(21), 26);  // 25.85
    QCOMPARE(scale.Apply(25), 31);  // 30.77
    QCOMPARE(scale.Apply(67), 82);  // 82.46
    QCOMPARE((TextHeightScale{12, 12}.Apply(67)), 67);
  }
};

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
