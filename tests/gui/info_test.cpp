// The Info window: its layout and texts, showing and hiding, the keys, the scroll bars, the
// glyph, and going with the converter window when that is minimized.
#include <cstdint>
#include <optional>
#include <string>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/qt/forms/form1.h"
#include "app/qt/forms/glyphs.h"
#include "app/qt/forms/info.h"
#include "app/qt/forms/window_font.h"
#include "forms/ok_glyph.h"
#include "gui_support.h"
#include "tests/forms/ok_glyph_pixels.h"

using namespace pavik;
using pavik::test::Control;

namespace {

// The colour of a pixel of a picture, none where it is clear.
std::optional<GlyphColour> Colour(QRgb pixel) {
  // A fully clear pixel yields no colour. Alpha is otherwise ignored, and the colour is compared
  // on red, green and blue only.
  if (qAlpha(pixel) == 0) return std::nullopt;
  return GlyphColour{static_cast<std::uint8_t>(qRed(pixel)),
                     static_cast<std::uint8_t>(qGreen(pixel)),
                     static_cast<std::uint8_t>(qBlue(pixel))};
}

}  // namespace

// Tests the Info window against its layout, its facts, its glyph and its behaviour beside the
// converter window. Each test gets a fresh Program, in which Info starts hidden.
class InfoTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<pavik::test::Program> program_;
  QPushButton* ok_ = nullptr;

  // Waits until Info itself is the active window. Info is owned by Form1, and the toolkit can
  // report it active whenever Form1 is.
  void ShowInfo() {
    Info->Show();
    QVERIFY(pavik::test::BecomesActive(Info));
  }

 private slots:
  void init() {
    program_ = std::make_unique<pavik::test::Program>();
    QVERIFY(program_->Ready());
    // Info's OK button, whose object name in the layout is BitBtn1.
    ok_ = Control<QPushButton>(Info, "BitBtn1");
    QVERIFY(ok_ != nullptr);
  }
  // Dropping the Program ends the application, so the next init builds fresh windows.
  void cleanup() { program_.reset(); }

  // The window as its layout designs it, scaled by the screen's text height; every caption
  // centred and inside its label.
  void layout_data() { pavik::test::AddDesignedControlRows(pavik::kInfoLayout); }
  void layout() {
    QFETCH(pavik::test::DesignedControl, design);
    pavik::test::CompareWithDesign(Info, design);
    // A failed QCOMPARE returns only from CompareWithDesign, so this check stops the label checks
    // from running on a control that did not match.
    if (QTest::currentTestFailed()) return;
    // Only labels that have a designed caption must be centred and wide enough for their text.
    if (const auto* label = Control<QLabel>(Info, qPrintable(design.name));
        label != nullptr && !design.text.isEmpty()) {
      QVERIFY(label->alignment() & Qt::AlignHCenter);
      QVERIFY(QFontMetrics(label->font()).horizontalAdvance(design.text) <= label->width());
    }
  }

  // The product's facts, as the build writes them into the layout, are what the labels show.
  void facts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // kNameAndVersion includes the leading blanks that the layout gives this line.
    QTest::newRow("name and version") << "Label1" << pavik::test::kNameAndVersion;
    QTest::newRow("notice") << "Label3" << pavik::test::Fact(product::Notice);
    QTest::newRow("e-mail address") << "Label4" << pavik::test::Fact(product::AuthorEmail);
    QTest::newRow("web address") << "Label5" << pavik::test::Fact(product::AuthorWeb);
  }
  void facts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    const auto* label = Control<QLabel>(Info, qPrintable(name));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
  }

  void window() {
    const pavik::test::DesignedWindow design = pavik::test::ReadLayout(pavik::kInfoLayout);
    const TextHeightScale scale = ScaleFor(Info->logicalDpiY());
    QCOMPARE(Info->objectName(), design.name);
    QCOMPARE(Info->windowTitle(), QStringLiteral("Info"));
    // Checked before ShowInfo, because showing it is part of this test.
    QVERIFY(!Info->isVisible());  // created hidden
    QVERIFY(Info->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(Info->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The parent is what makes Info hide and return with Form1 in minimizedWithTheConverter.
    QCOMPARE(Info->parentWidget(), static_cast<QWidget*>(Form1));  // goes with the converter window
    ShowInfo();
    // The size is scaled by the text height, but the screen position is compared as designed.
    QCOMPARE(Info->size(),
             QSize(scale.Apply(design.client.width()), scale.Apply(design.client.height())));
    QCOMPARE(Info->pos(), design.place);
    const auto* image = Control<QLabel>(Info, "Image1");
    QVERIFY(!image->pixmap().isNull());
    // Sharp at any scale: as many pixels as the screen has for 32 x 32 logical ones, and at a
    // scale above 1 not the 32-pixel bitmap enlarged.
    const qreal ratio = Info->devicePixelRatioF();
    QCOMPARE(image->pixmap().devicePixelRatio(), ratio);
    // For example, a ratio of 2 expects 64 x 64 pixels and a ratio of 1.5 expects 48 x 48.
    QCOMPARE(image->pixmap().size(), (QSizeF(32, 32) * ratio).toSize());
    const QImage designed(QStringLiteral(":/icons/pavik-32.png"));
    // Above 1, the pixmap must differ from the 32-pixel resource simply enlarged; at 1, it must
    // equal the resource pixel for pixel.
    if (ratio > 1) {
      QVERIFY(image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) !=
              designed.scaled(image->pixmap().size()).convertToFormat(QImage::Format_ARGB32));
    } else {
      QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
               designed.convertToFormat(QImage::Format_ARGB32));
    }
    QCOMPARE(image->accessibleName(), QStringLiteral("Icona di Pavik"));
    // The only control that takes the focus, and the window's default button.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok_));
    QVERIFY(ok_->isDefault());
  }

  void hiddenBy_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << "click";
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Space") << "space";
    QTest::newRow("close request") << "close";
  }
  // Each way of dismissing Info must hide it, keep the program running and give activation back to
  // Form1.
  void hiddenBy() {
    QFETCH(QString, how);
    ShowInfo();
    if (how == "click") QTest::mouseClick(ok_, Qt::LeftButton);
    if (how == "enter") QTest::keyClick(ok_, Qt::Key_Return);
    if (how == "space") QTest::keyClick(ok_, Qt::Key_Space);
    if (how == "close") QVERIFY(Info->close());
    QVERIFY(!Info->isVisible());
    // Info is still set after it is hidden, so later Show calls reuse the same window.
    QVERIFY(Info != nullptr);  // hidden, not destroyed
    QVERIFY(!program_->Application().Terminated());
    QVERIFY(Form1->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
  }

  void escapeAndModifiedEnterDoNothing() {
    ShowInfo();
    // Escape and Shift+Enter on the OK button must leave Info open.
    QTest::keyClick(ok_, Qt::Key_Escape);
    QVERIFY(Info->isVisible());
    QTest::keyClick(ok_, Qt::Key_Return, Qt::ShiftModifier);
    QVERIFY(Info->isVisible());
  }

  void shownAgainWhereTheUserLeftIt() {
    ShowInfo();
    // The position and size the user gives Info must survive hiding it and showing it again.
    Info->move(400, 300);
    Info->resize(250, 200);
    QTest::mouseClick(ok_, Qt::LeftButton);
    Info->Show();
    QVERIFY(pavik::test::BecomesActive(Info));
    QCOMPARE(Info->pos(), QPoint(400, 300));
    QCOMPARE(Info->size(), QSize(250, 200));
  }

  void converterStaysUsable() {
    ShowInfo();
    Form1->activateWindow();
    QVERIFY(pavik::test::BecomesActive(Form1));
    auto* edit1 = Control<QLineEdit>(Form1, "Edit1");
    edit1->setText("1000");
    // Info is not modal, so a conversion in Form1 works while Info stays visible.
    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    QCOMPARE(Control<QLineEdit>(Form1, "Edit2")->text(), QStringLiteral("0.52"));
    QVERIFY(Info->isVisible());
  }

  void scrollBarsWhenSmaller() {
    ShowInfo();
    auto* box = Control<QScrollArea>(Info, "ScrollBox");
    QVERIFY(box != nullptr);
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QVERIFY(!box->verticalScrollBar()->isVisible());
    // Smaller than the controls need, so both scroll bars must appear.
    Info->resize(120, 90);
    QTRY_VERIFY(box->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(box->verticalScrollBar()->isVisible());
    // Scrolled to the end, the far corner of the controls comes into view.
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    const QWidget* bevel = Control<QWidget>(Info, "Bevel1");
    // The last pixel column of Bevel1 and the last pixel row of the OK button must lie inside the
    // viewport once scrolled to the end.
    const QPoint far_right = bevel->mapTo(box->viewport(), QPoint(bevel->width() - 1, 0));
    const QPoint far_bottom = ok_->mapTo(box->viewport(), QPoint(0, ok_->height() - 1));
    QVERIFY(far_right.x() < box->viewport()->width());
    QVERIFY(far_bottom.y() < box->viewport()->height());
    // Resized to ControlsExtent of InfoClient, both bars must go away again.
    Info->resize(ControlsExtent(Control<QWidget>(Info, "InfoClient")));
    QTRY_VERIFY(!box->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(!box->verticalScrollBar()->isVisible());
  }

  void okGlyph() {
    // Each state's picture is the description's, pixel by pixel (tests/forms/ok_glyph_pixels.h).
    for (const bool enabled : {true, false}) {
      const QImage image = OkGlyphPixmap(enabled).toImage();
      QCOMPARE(image.size(), QSize(kOkGlyphSize, kOkGlyphSize));
      // GlyphFaults returns an empty string when every pixel matches the layers; otherwise its
      // text becomes the failure message.
      const std::string faults = pavik::test::GlyphFaults(
          OkGlyphLayers(enabled), [&](int x, int y) { return Colour(image.pixel(x, y)); });
      QVERIFY2(faults.empty(), faults.c_str());
    }
    // The button shows the twin that fits its state, at the size the layout gives its picture.
    QCOMPARE(ok_->iconSize(), QSize(kOkGlyphSize, kOkGlyphSize));
    const QIcon icon = ok_->icon();
    // Normal mode must give the enabled twin and Disabled mode the disabled one, both at the
    // glyph's own size.
    QCOMPARE(icon.pixmap(kOkGlyphSize, QIcon::Normal).toImage(), OkGlyphPixmap(true).toImage());
    QCOMPARE(icon.pixmap(kOkGlyphSize, QIcon::Disabled).toImage(), OkGlyphPixmap(false).toImage());
  }

  // Info must hide while Form1 is minimized and return, not minimized, when Form1 is restored.
  // Form1 must become active again with its focus still on Button2.
  void minimizedWithTheConverter() {
    ShowInfo();
    Form1->activateWindow();
    QVERIFY(pavik::test::BecomesActive(Form1));
    auto* button2 = Control<QPushButton>(Form1, "Button2");
    button2->setFocus(Qt::TabFocusReason);
    Form1->showMinimized();
    QTRY_VERIFY(!Info->isVisible());
    Form1->showNormal();
    QTRY_VERIFY(Info->isVisible());
    QVERIFY(!Info->isMinimized());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Form1));
    QCOMPARE(Form1->focusWidget(), static_cast<QWidget*>(button2));
  }

  // Restoring Form1 must not show an Info that was never shown.
  void hiddenInfoStaysHiddenAfterRestore() {
    Form1->showMinimized();
    QTRY_VERIFY(Form1->isMinimized());
    Form1->showNormal();
    QTRY_VERIFY(!Form1->isMinimized());
    QVERIFY(!Info->isVisible());
  }

  // Minimizing Info on its own must leave Form1 visible and not minimized.
  void minimizingInfoMinimizesOnlyIt() {
    ShowInfo();
    Info->showMinimized();
    QTRY_VERIFY(Info->isMinimized());
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form1->isMinimized());
    Info->Show();  // "&Info" again brings it back
    // QTRY because un-minimizing goes through the window system.
    QTRY_VERIFY(!Info->isMinimized());
  }
};

QTEST_MAIN(InfoTest)
#include "info_test.moc"
