// The regional settings of a glibc locale. Locales are opened with newlocale and read with
// nl_langinfo_l, so the process's own locale (and every other thread's) stays as it was.
#include "platform/locale_settings.h"
#include "platform/settings_source.h"

#include <langinfo.h>
#include <locale.h>

#include <cstddef>

namespace pavik {
namespace {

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
