// How RegionalSettings is filled from a locale's information on Windows, apart from the system
// call itself, so that every rule can be tried against made-up answers.
//
// A LocaleInfoQuery answers as GetLocaleInfoA does for one locale: asked for the information
// constant `type` with a buffer of `size` characters, it writes the setting's text and a NUL
// and returns the characters written, NUL included; it returns 0 when it cannot give the
// setting, in particular when text and NUL do not fit.
//
// Fields are read in the order CurrencySymbol, CurrencyPattern, NegCurrencyPattern, GroupMark,
// DecimalMark, each by itself, so one setting the system cannot give leaves the others as given:
// - the currency symbol: a buffer of 256; the text without its NUL, or empty when not given;
// - the two patterns: the text as for the symbol, "0" when not given, read as a whole decimal
//   number (leading blanks and one sign allowed, nothing after the digits), 0 for any other
//   text; the low 8 bits of that number (two's complement for a negative one);
// - the two marks: a buffer of 2, so only a one-character setting fits; the first character,
//   which for an empty setting is its NUL (code 0); '.' and ',' when the setting does not fit
//   or is not given.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/regional_settings.h"

namespace pavik::win32 {

// The information constants, as Windows numbers them.
inline constexpr std::uint32_t kLocaleSDecimal = 0x0E;
inline constexpr std::uint32_t kLocaleSThousand = 0x0F;
inline constexpr std::uint32_t kLocaleSCurrency = 0x14;
inline constexpr std::uint32_t kLocaleICurrency = 0x1B;
inline constexpr std::uint32_t kLocaleINegCurr = 0x1C;

// The buffer sizes, in characters, of the text and the mark rule.
inline constexpr int kTextBufferSize = 256;
inline constexpr int kMarkBufferSize = 2;

using LocaleInfoQuery = std::function<int(std::uint32_t type, char* buffer, int size)>;

// The low 8 bits of the whole number that `text` spells, or 0 when it spells none.
std::uint8_t PatternNumberOf(std::string_view text);

// All five fields from the answers of `query`.
TRegionalSettings SettingsFromLocaleInfo(const LocaleInfoQuery& query);

}  // namespace pavik::win32
