// The regional settings that a locale's fields give, under the names POSIX's struct lconv
// gives them: the decimal and group marks, the currency symbol and strfmon's layout numbers.
// Pure and portable, so that every source of locale data (glibc's compiled locales, the
// browser's Intl) turns its fields into the record by the same rules.
//
// A mark longer than one byte in the locale's own encoding gives that mark's default; an empty
// mark gives code 0. A currency symbol longer than kMaxCurrencySymbolBytes does not fit and
// gives the empty default. A layout number the locale leaves unset (CHAR_MAX) or sets outside
// the values POSIX defines gives the default pattern 0.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "core/regional_settings.h"

namespace pavik {

// The raw fields of a loaded locale under their lconv names, texts in the locale's encoding.
struct NumericFields {
  std::string decimal_point;
  std::string thousands_sep;
};

struct MonetaryFields {
  std::string currency_symbol;
  char p_cs_precedes = CHAR_MAX;
  char p_sep_by_space = CHAR_MAX;
  char p_sign_posn = CHAR_MAX;
  char n_cs_precedes = CHAR_MAX;
  char n_sep_by_space = CHAR_MAX;
  char n_sign_posn = CHAR_MAX;
};

// The settings that the raw fields give; an absent category (no locale, C/POSIX, not
// loadable) leaves its fields at their defaults. Pure.
TRegionalSettings SettingsOfFields(const std::optional<NumericFields>& numeric,
                                   const std::optional<MonetaryFields>& monetary);

// The positive layout (0 "$*", 1 "*$", 2 "$ *", 3 "* $") and the negative one (0 to 15)
// whose text is the one glibc writes for these values with the empty positive sign and the
// sign "-"; where no layout writes glibc's text, the one that writes it without its blank.
std::uint8_t CurrencyPatternOf(char cs_precedes, char sep_by_space, char sign_posn);
std::uint8_t NegCurrencyPatternOf(char cs_precedes, char sep_by_space, char sign_posn);

}  // namespace pavik
