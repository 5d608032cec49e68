// The regional settings of a browser language, read from what the ECMAScript Intl API writes
// for it: Intl.NumberFormat's parts of a plain number give the two marks, and its parts of a
// money amount in the region's own currency give the symbol and the places of symbol, sign
// and blank. Those are turned into POSIX's lconv fields, so that the record is filled by the
// same rules as from a glibc locale (platform/lconv_fields.h): a mark that is not one byte in
// UTF-8 takes its default, and the layouts are the ones whose texts are glibc's texts for the
// same fields. Pure: the JavaScript side (settings_source.cpp) only hands over Intl's parts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"
#include "platform/lconv_fields.h"

namespace pavik::web {

// One element of Intl.NumberFormat.prototype.formatToParts: its type ("integer", "group",
// "decimal", "fraction", "currency", "minusSign", "literal", ...) and its text in UTF-8.
struct IntlPart {
  std::string type;
  std::string value;
};
using IntlParts = std::vector<IntlPart>;

// What the JavaScript side read for one language.
struct IntlFormats {
  IntlParts number;    // a plain number with groups and decimals (1234567.5)
  IntlParts positive;  // a positive money amount in the region's currency (1.1); empty: none
  IntlParts negative;  // the same amount negative (-1.1)
};

// The marks of a plain number's parts: its first "decimal" and "group" texts, the empty text
// where the language writes none.
NumericFields NumericFieldsOfParts(const IntlParts& number);

// cs_precedes, sep_by_space and sign_posn of the two money texts, the symbol from the positive
// one. Blanks are any of the white-space characters Intl writes (U+0020, U+00A0, U+202F...);
// other literals (direction marks) carry no place. A negative text that no field combination
// of glibc writes takes the combination that writes it without its blanks; one that has no
// symbol, sign or number at all leaves the sign fields unset.
MonetaryFields MonetaryFieldsOfParts(const IntlParts& positive, const IntlParts& negative);

// The record of one language; the currency fields at their defaults where the language's
// region has no currency of its own (formats.positive empty).
TRegionalSettings SettingsOfFormats(const IntlFormats& formats);

// A locale name as the command line and the page's ?locale= take it, as a BCP 47 tag for Intl:
// "it_IT.UTF-8" and "it_IT@euro" become "it-IT", "de-CH" stays. None for the names that stand
// for a locale without settings (C, POSIX, C.UTF-8), which give every default, and for the
// empty name, which names nothing.
std::optional<std::string> LanguageTagOf(std::string_view locale_name);

// The region's current legal tender (ISO 4217 code) as Unicode CLDR's supplemental data gives
// it, for an ISO 3166 region code ("IT" -> "EUR"); empty for a region without one.
std::string_view CurrencyOfRegion(std::string_view region);

}  // namespace pavik::web
