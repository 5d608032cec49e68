/*
 * Converts between the core's byte strings and the toolkit's strings.
 */
#include "app/qt/forms/result_text.h"

#include <QStringDecoder>

namespace pavik {

QString ShownText(std::string_view text) {
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString shown = utf8(bytes);
  // After any invalid sequence the whole text is read as Latin-1.
  if (utf8.hasError()) shown = QString::fromLatin1(bytes);
  return shown;
}

QByteArray AmountText(const QString& field_text) { return field_text.toUtf8(); }

}  // namespace pavik
