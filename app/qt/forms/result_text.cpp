#include "app/qt/forms/result_text.h"

#include <QStringDecoder>

namespace pavik {

QString ShownText(std::string_view text) {
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) {
    if (c != '\0') bytes.append(c);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString shown = utf8(bytes);
  if (utf8.hasError()) shown = QString::fromLatin1(bytes);
  return shown;
}

QByteArray AmountText(const QString& field_text) { return field_text.toUtf8(); }

}  // namespace pavik
