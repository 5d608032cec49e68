// Pictures that the program draws itself.
//
// OkGlyph is the check mark of the Info window's OK button as forms/ok_glyph.h describes it, a
// picture of its cell's size on a clear ground, with the disabled state's twin.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace pavik {

QPixmap OkGlyphPixmap(bool enabled);
QIcon OkGlyph();

}  // namespace pavik
