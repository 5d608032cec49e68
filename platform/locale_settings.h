// Where RegionalSettings comes from on Linux: the locale configured for the whole system
// (/etc/locale.conf, then /etc/default/locale), never the user's environment, loaded from
// glibc's compiled locales without touching the process's own locale.
//
// LC_ALL overrides everything; LC_NUMERIC gives the two marks and LC_MONETARY the currency
// fields; LANG fills what those leave unset. A locale that is not configured or cannot be
// loaded, and the C/POSIX locale, give the defaults of every field. A mark longer than one
// byte in the locale's own encoding gives that mark's default; an empty mark gives code 0.
// Nothing here fails or reports.
#pragma once

#include <string>
#include <vector>

#include "core/regional_settings.h"

namespace pavik {

// The configuration files read, first found wins per variable as the system's tools do.
struct LocaleConfigPaths {
  std::vector<std::string> files;
};

LocaleConfigPaths SystemLocaleConfigPaths();

// The settings of the named locale ("it_IT.UTF-8"); the defaults when it cannot be loaded.
TRegionalSettings SettingsOfLocale(const std::string& numeric_locale,
                                   const std::string& monetary_locale);

// The settings of the system's configured locale, read from `paths`.
TRegionalSettings ReadSystemSettings(const LocaleConfigPaths& paths);

// Fills the process's RegionalSettings from the system's configured locale.
void ReadRegionalSettings();

}  // namespace pavik
