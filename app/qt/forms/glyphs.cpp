#include "app/qt/forms/glyphs.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace pavik {
namespace {

// The tick as a closed outline in the 18 x 18 cell: a short stroke down to the right, then a
// long one up to the top right corner.
QPainterPath CheckMark() {
  QPainterPath path;
  path.moveTo(2.0, 9.5);
  path.lineTo(5.0, 6.5);
  path.lineTo(7.5, 9.0);
  path.lineTo(14.0, 2.5);
  path.lineTo(17.0, 5.5);
  path.lineTo(7.5, 15.0);
  path.closeSubpath();
  return path;
}

}  // namespace

QPixmap OkGlyphPixmap(bool enabled) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath mark = CheckMark();
  if (enabled) {
    painter.setPen(QPen(QColor(0, 96, 0), 1.0));
    painter.setBrush(QColor(0, 160, 0));
    painter.drawPath(mark);
  } else {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawPath(mark.translated(1.0, 1.0));
    painter.setBrush(QColor(128, 128, 128));
    painter.drawPath(mark);
  }
  return pixmap;
}

QIcon OkGlyph() {
  QIcon icon;
  icon.addPixmap(OkGlyphPixmap(true), QIcon::Normal);
  icon.addPixmap(OkGlyphPixmap(false), QIcon::Disabled);
  return icon;
}

}  // namespace pavik
