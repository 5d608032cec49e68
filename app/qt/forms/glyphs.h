// Pictures that the program draws itself.
//
// OkGlyph is the check mark of the Info window's OK button: 18 x 18 pixels, green on a clear
// ground, with a greyed twin (grey with a light emboss) for the disabled state.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace pavik {

inline constexpr int kGlyphSize = 18;

QPixmap OkGlyphPixmap(bool enabled);
QIcon OkGlyph();

}  // namespace pavik
