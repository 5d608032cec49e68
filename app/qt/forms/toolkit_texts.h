// The toolkit's own texts and font in the program's windows: the amount field's context menu
// (Annulla, Taglia, Copia, Incolla, Seleziona tutto), the standard buttons and the like.
//
// The windows speak Italian whatever the system's locale, so the toolkit's texts are its
// Italian translations (Debian's qt6-translations-l10n, in the toolkit's translations folder),
// and they are drawn in the window font. Call it once after the QApplication exists; it
// returns false, changing only the font, when the translations are not installed.
#pragma once

namespace pavik {

bool UseItalianToolkitTexts();

}  // namespace pavik
