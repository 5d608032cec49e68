// The windows' font and how their designed layouts are put on the screen.
//
// The window font is Liberation Sans (the metrics of Arial; fonts-liberation), 11 pixels high
// at 96 dots per inch and in proportion to the screen's logical dots per inch elsewhere; the
// layouts are scaled by its text height as forms/scale.h says. The device-pixel ratio of a
// high-density screen is applied by the toolkit on top of that.
#pragma once

#include <QFont>
#include <QRect>

#include "forms/layout.h"
#include "forms/scale.h"

class QWidget;

namespace pavik {

// A place and size scaled, each by itself.
QRect Scaled(const TextHeightScale& scale, const QRect& rect);

// The window font at the given logical dots per inch (96 when not given).
QFont WindowFont(qreal logical_dpi = 96.0);

// The scale for the primary screen, or for the given logical dots per inch.
TextHeightScale ScaleForScreen();
TextHeightScale ScaleFor(qreal logical_dpi);

// Scales the controls below `client` (those the window's layout does not place), sizes the
// window to the scaled client area of its layout plus `extra_height` (a menu bar above the
// client area) and moves it to the layout's designed place. Labels that size themselves are
// sized again afterwards.
void ApplyDesign(QWidget* window, QWidget* client, const Layout& layout,
                 const TextHeightScale& scale, int extra_height = 0);

// The extent of `client`'s controls: the size that shows every one of them whole.
QSize ControlsExtent(const QWidget* client);

}  // namespace pavik
