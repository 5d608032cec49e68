#include "platform/lconv_fields.h"

#include <cstddef>

namespace pavik {
namespace {

constexpr std::size_t kMaxSymbolBytes = kMaxCurrencySymbolBytes;

// A mark is one byte in the locale's own encoding: a longer one (a UTF-8 U+202F, a
// two-character mark) does not fit and keeps the default; an empty one is the byte 0.
char MarkOf(const std::string& text, char fallback) {
  if (text.empty()) return '\0';
  return text.size() == 1 ? text.front() : fallback;
}

// As a number: char is unsigned on some processors (AArch64, s390x), and a negative field
// read where it is signed must fail the same test there.
bool IsPosix(char value, int highest) {
  const int number = value;
  return number >= 0 && number <= highest;
}

// glibc's negative money texts, by [n_sign_posn][n_cs_precedes][n_sep_by_space]. With
// sep_by_space 1 glibc puts a blank between the number and the symbol, or the symbol-and-sign
// pair; with 2 it puts one between symbol and sign only where they touch. Five of the thirty
// texts have no layout of their own ("- $1.10", "1.10 -$", "1.10$ -" twice, "$- 1.10"); they
// take the layout that writes the same text without its blank.
constexpr std::uint8_t kNegativeLayouts[5][2][3] = {
    {{4, 15, 4}, {0, 14, 0}},  // (1.10$) (1.10 $) (1.10$)   | ($1.10) ($ 1.10) ($1.10)
    {{5, 8, 5}, {1, 9, 1}},    // -1.10$ -1.10 $ -1.10$      | -$1.10 -$ 1.10 [- $1.10]
    {{7, 10, 7}, {3, 11, 3}},  // 1.10$- 1.10 $- [1.10$ -]   | $1.10- $ 1.10- $1.10-
    {{6, 6, 13}, {1, 9, 1}},   // 1.10-$ [1.10 -$] 1.10- $   | -$1.10 -$ 1.10 [- $1.10]
    {{7, 10, 7}, {2, 2, 12}},  // 1.10$- 1.10 $- [1.10$ -]   | $-1.10 [$- 1.10] $ -1.10
};

}  // namespace

std::uint8_t CurrencyPatternOf(char cs_precedes, char sep_by_space, char sign_posn) {
  if (!IsPosix(cs_precedes, 1) || !IsPosix(sep_by_space, 2)) return 0;
  const bool before = cs_precedes == 1;
  bool blank = sep_by_space == 1;
  // The blank of sep_by_space 2 goes between symbol and sign; the positive sign is empty, so
  // it shows only where the sign stands between the symbol and the number.
  if (sep_by_space == 2) blank = sign_posn == (before ? 4 : 3);
  if (before) return blank ? 2 : 0;
  return blank ? 3 : 1;
}

std::uint8_t NegCurrencyPatternOf(char cs_precedes, char sep_by_space, char sign_posn) {
  if (!IsPosix(cs_precedes, 1) || !IsPosix(sep_by_space, 2) || !IsPosix(sign_posn, 4)) return 0;
  const auto index = [](char value) { return static_cast<std::size_t>(value); };
  return kNegativeLayouts[index(sign_posn)][index(cs_precedes)][index(sep_by_space)];
}

TRegionalSettings SettingsOfFields(const std::optional<NumericFields>& numeric,
                                   const std::optional<MonetaryFields>& monetary) {
  TRegionalSettings settings;
  if (numeric) {
    settings.DecimalMark = MarkOf(numeric->decimal_point, settings.DecimalMark);
    settings.GroupMark = MarkOf(numeric->thousands_sep, settings.GroupMark);
  }
  if (monetary) {
    if (monetary->currency_symbol.size() <= kMaxSymbolBytes)
      settings.CurrencySymbol = monetary->currency_symbol;
    const MonetaryFields& m = *monetary;
    settings.CurrencyPattern = CurrencyPatternOf(m.p_cs_precedes, m.p_sep_by_space, m.p_sign_posn);
    settings.NegCurrencyPattern =
        NegCurrencyPatternOf(m.n_cs_precedes, m.n_sep_by_space, m.n_sign_posn);
  }
  return settings;
}

}  // namespace pavik
