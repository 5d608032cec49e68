/*
 * Draws the OK check mark described by forms/ok_glyph.h into a square pixmap on a transparent
 * ground, and puts the enabled and disabled drawings into one icon.
 */
#include "app/qt/forms/glyphs.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "forms/ok_glyph.h"

namespace pavik {
namespace {

QColor Colour(GlyphColour colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

QPixmap OkGlyphPixmap(bool enabled) {
  QPixmap pixmap(kOkGlyphSize, kOkGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // A point of the outline is the centre of its pixel.
  painter.translate(0.5, 0.5);
  QPolygonF outline;
  for (const GlyphPoint point : kOkMarkOutline) outline << QPointF(point.x, point.y);
  QPainterPath mark;
  mark.addPolygon(outline);
  mark.closeSubpath();
  // Each layer draws the same closed outline shifted by its offset, with a one-pixel edge and its
  // own fill; later layers paint over earlier ones.
  for (const GlyphLayer& layer : OkGlyphLayers(enabled)) {
    painter.setPen(QPen(Colour(layer.edge), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Colour(layer.fill));
    painter.drawPath(mark.translated(layer.offset.x, layer.offset.y));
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
