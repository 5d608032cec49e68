// How the texts of the conversion core are shown in the windows.
//
// ShownText reads a text of the core (without characters of code 0: forms/form1.h) as UTF-8,
// the encoding of the system's locales; bytes that are not UTF-8 are read one character each
// (Latin-1), so that no byte is lost. AmountText gives the bytes of a
// field's text for the core: UTF-8, where every character beyond ASCII is bytes of 0x80 and up.
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace pavik {

QString ShownText(std::string_view text);
QByteArray AmountText(const QString& field_text);

}  // namespace pavik
