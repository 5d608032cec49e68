// The windows' font and how their designed layouts are put on the screen.
//
// Layouts are designed in pixels at 96 dots per inch for an 8-point font whose text height is
// 13 pixels there. The window font is Liberation Sans (the metrics of Arial; fonts-liberation),
// 11 pixels high at 96 dots per inch and in proportion to the screen's logical dots per inch
// elsewhere. When the font's text height on the screen differs from its text height at 96 dots
// per inch, every control's place and size and the window's client area are multiplied by
// (text height on the screen / text height at 96 dpi), rounded to nearest, as a form is loaded.
// The device-pixel ratio of a high-density screen is applied by the toolkit on top of that.
//
// A designed window carries its design as dynamic properties: designLeft and designTop (its
// place on the screen, not scaled) and clientWidth and clientHeight.
#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace pavik {

struct TextHeightScale {
  int actual = 13;  // text height of the window font on the screen
  int design = 13;  // text height of the window font at 96 dots per inch

  bool IsIdentity() const { return actual == design; }
  int Apply(int pixels) const;
  QRect Apply(const QRect& rect) const;  // place and size, each scaled by itself
};

// The window font at the given logical dots per inch (96 when not given).
QFont WindowFont(qreal logical_dpi = 96.0);

// The scale for the primary screen, or for the given logical dots per inch.
TextHeightScale ScaleForScreen();
TextHeightScale ScaleFor(qreal logical_dpi);

// Scales the controls below `client` (those the window's layout does not place), sizes the
// window to its scaled client area plus `extra_height` (a menu bar above the client area) and
// moves it to its designed place. Labels that size themselves are sized again afterwards.
void ApplyDesign(QWidget* window, QWidget* client, const TextHeightScale& scale,
                 int extra_height = 0);

// The extent of `client`'s controls: the size that shows every one of them whole.
QSize ControlsExtent(const QWidget* client);

}  // namespace pavik
