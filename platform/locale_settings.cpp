// The regional settings of a glibc locale. Locales are opened with newlocale and read with
// nl_langinfo_l, so the process's own locale (and every other thread's) stays as it was.
#include "platform/locale_settings.h"
#include "platform/settings_source.h"

#include <langinfo.h>
#include <locale.h>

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

class LoadedLocale {
 public:
  LoadedLocale(int mask, const std::string& name)
      : locale_(IsNoSettings(name) ? nullptr : newlocale(mask, name.c_str(), nullptr)) {}
  ~LoadedLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  LoadedLocale(const LoadedLocale&) = delete;
  LoadedLocale& operator=(const LoadedLocale&) = delete;

  explicit operator bool() const { return locale_ != nullptr; }
  std::string Text(nl_item item) const { return nl_langinfo_l(item, locale_); }
  // nl_langinfo_l gives an unset number as the byte 0xFF; localeconv reports it as CHAR_MAX.
  char Number(nl_item item) const {
    const char value = *nl_langinfo_l(item, locale_);
    return value == '\xff' ? static_cast<char>(CHAR_MAX) : value;
  }

 private:
  // An empty name would make newlocale consult the process's environment; the C locale and
  // its UTF-8 twin are the system saying nothing (its monetary numbers are all unset).
  static bool IsNoSettings(const std::string& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
  }

  locale_t locale_;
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

std::optional<NumericFields> NumericFieldsOf(const std::string& locale) {
  const LoadedLocale loaded(LC_NUMERIC_MASK, locale);
  if (!loaded) return std::nullopt;
  return NumericFields{loaded.Text(RADIXCHAR), loaded.Text(THOUSEP)};
}

std::optional<MonetaryFields> MonetaryFieldsOf(const std::string& locale) {
  const LoadedLocale loaded(LC_MONETARY_MASK, locale);
  if (!loaded) return std::nullopt;
  MonetaryFields fields;
  fields.currency_symbol = loaded.Text(CURRENCY_SYMBOL);
  fields.p_cs_precedes = loaded.Number(P_CS_PRECEDES);
  fields.p_sep_by_space = loaded.Number(P_SEP_BY_SPACE);
  fields.p_sign_posn = loaded.Number(P_SIGN_POSN);
  fields.n_cs_precedes = loaded.Number(N_CS_PRECEDES);
  fields.n_sep_by_space = loaded.Number(N_SEP_BY_SPACE);
  fields.n_sign_posn = loaded.Number(N_SIGN_POSN);
  return fields;
}

TRegionalSettings SettingsOfLocale(const std::string& numeric_locale,
                                   const std::string& monetary_locale) {
  return SettingsOfFields(NumericFieldsOf(numeric_locale), MonetaryFieldsOf(monetary_locale));
}

TRegionalSettings ReadSystemSettings(const LocaleConfigPaths& paths) {
  const ConfiguredLocale configured = ConfiguredLocaleOf(paths);
  return SettingsOfLocale(configured.numeric, configured.monetary);
}

TRegionalSettings SystemRegionalSettings() { return ReadSystemSettings(SystemLocaleConfigPaths()); }

void ReadRegionalSettings() { RegionalSettings = SystemRegionalSettings(); }

std::optional<TRegionalSettings> SettingsOfNamedLocale(const std::string& name) {
  // Asked of both categories at once: a name that loads for neither would otherwise give the
  // settings of no locale at all, which is never what was meant. An empty name would make
  // newlocale consult the process's environment instead.
  if (name.empty()) return std::nullopt;
  const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, name.c_str(), nullptr);
  if (locale == nullptr) return std::nullopt;
  freelocale(locale);
  return SettingsOfLocale(name, name);
}

}  // namespace pavik
