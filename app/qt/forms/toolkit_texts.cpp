/*
 * Sets the application font for the primary screen's density and loads the toolkit's Italian
 * translations, reporting whether they were installed.
 */
#include "app/qt/forms/toolkit_texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "app/qt/forms/window_font.h"

namespace pavik {

bool UseItalianToolkitTexts() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, 96 dots per inch is assumed.
  QApplication::setFont(WindowFont(screen != nullptr ? screen->logicalDotsPerInchY() : 96.0));
  // Owned by the application from here on, as long as it runs.
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // A translator that failed to load is deleted at once, and nothing is installed.
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace pavik
