/*
 * Builds the window font for a given logical DPI and scales designed windows by the ratio of that
 * font's text height on the screen to its height at 96 DPI. ScaleFor and ScaleForScreen measure
 * both heights with QFontMetrics into a TextHeightScale. ApplyDesign uses that scale: it scales
 * the client's controls recursively, sizes the self-sizing labels again, then sizes and places the
 * window from its dynamic properties. ControlsExtent gives the bounding size of a client's direct
 * controls.
 */
#include "app/qt/forms/window_font.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "app/qt/forms/controls.h"

namespace pavik {
namespace {

constexpr int kDesignPixelSize = 11;  // 8 points at 96 dots per inch, as the design has it
constexpr qreal kDesignDpi = 96.0;

// A property that is not set gives an invalid QVariant, which reads as 0.
int DesignProperty(const QWidget* window, const char* name) {
  return window->property(name).toInt();
}

// A widget under a layout keeps its geometry, since the layout sets it, but its own children are
// still visited.
void ScaleControls(QWidget* parent, const TextHeightScale& scale) {
  const bool placed_by_layout = parent->layout() != nullptr;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    if (!placed_by_layout) widget->setGeometry(scale.Apply(widget->geometry()));
    ScaleControls(widget, scale);
  }
}

}  // namespace

int TextHeightScale::Apply(int pixels) const {
  if (IsIdentity() || design == 0) return pixels;
  // For example, with actual 16 and design 13, 100 pixels becomes lround(123.08), which is 123.
  return static_cast<int>(std::lround(static_cast<double>(pixels) * actual / design));
}

QRect TextHeightScale::Apply(const QRect& rect) const {
  return {Apply(rect.x()), Apply(rect.y()), Apply(rect.width()), Apply(rect.height())};
}

QFont WindowFont(qreal logical_dpi) {
  QFont font;
  // Arial's metrics keep every caption inside the control the design made for it; the others
  // are fallbacks of similar width, should the project's font be missing.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                    QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
  font.setStyleHint(QFont::SansSerif);
  // For example, at 144 DPI, 11 * 144 / 96 is 16.5, which rounds to 17; the floor of 1 keeps the
  // pixel size positive at tiny resolutions.
  font.setPixelSize(
      std::max(1, static_cast<int>(std::lround(kDesignPixelSize * logical_dpi / kDesignDpi))));
  return font;
}

TextHeightScale ScaleFor(qreal logical_dpi) {
  // The design height is measured rather than fixed, so 96 DPI gives the identity scale whichever
  // family was found.
  return {QFontMetrics(WindowFont(logical_dpi)).height(),
          QFontMetrics(WindowFont(kDesignDpi)).height()};
}

TextHeightScale ScaleForScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the design resolution is used, which gives the identity scale.
  return ScaleFor(screen != nullptr ? screen->logicalDotsPerInchY() : kDesignDpi);
}

void ApplyDesign(QWidget* window, QWidget* client, const TextHeightScale& scale, int extra_height) {
  ScaleControls(client, scale);
  // This runs after scaling, so labels size themselves in their new places.
  for (TLabel* label : client->findChildren<TLabel*>()) label->AdjustBounds();
  window->resize(scale.Apply(DesignProperty(window, "clientWidth")),
                 scale.Apply(DesignProperty(window, "clientHeight")) + extra_height);
  // The designed place is applied unscaled.
  window->move(DesignProperty(window, "designLeft"), DesignProperty(window, "designTop"));
}

QSize ControlsExtent(const QWidget* client) {
  QSize extent(0, 0);
  for (QObject* child : client->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    // QRect::right() is x + width - 1, hence the + 1.
    extent =
        extent.expandedTo(QSize(widget->geometry().right() + 1, widget->geometry().bottom() + 1));
  }
  return extent;
}

}  // namespace pavik
