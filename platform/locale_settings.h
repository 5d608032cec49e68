// The Linux side of platform/settings_source.h. Where RegionalSettings comes from on Linux: the
// locale configured for the whole system
// (/etc/locale.conf, then /etc/default/locale), never the user's environment, loaded from
// glibc's compiled locales (LOCPATH works as usual) without touching the process's own locale.
//
// LC_ALL overrides everything; LC_NUMERIC gives the two marks and LC_MONETARY the currency
// fields; LANG fills what those leave unset. A locale that is not configured or cannot be
// loaded, and the C/POSIX locale, give the defaults of every field of its category. A mark
// longer than one byte in the locale's own encoding gives that mark's default; an empty mark
// gives code 0. A currency symbol longer than 255 bytes does not fit and gives the empty
// default. A monetary number the locale leaves unset (CHAR_MAX) or sets outside the values
// POSIX defines gives the default pattern 0. Nothing here fails or reports.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"
#include "platform/lconv_fields.h"
#include "platform/settings_source.h"

namespace pavik {

// The configuration files read, in order: the first one that can be opened is the whole
// configuration, the later ones are its fallbacks (as the system's own start-up does).
struct LocaleConfigPaths {
  std::vector<std::string> files;
};

// /etc/locale.conf and /etc/default/locale, or the colon-separated list of files in the
// environment variable PAVIK_LOCALE_CONFIG when that is set (an empty value: no files).
LocaleConfigPaths SystemLocaleConfigPaths();

// The locale names that the configuration gives the two categories; empty where none.
struct ConfiguredLocale {
  std::string numeric;
  std::string monetary;

  friend bool operator==(const ConfiguredLocale&, const ConfiguredLocale&) = default;
};

// The longest configuration file read; a real one is a few hundred bytes.
inline constexpr std::size_t kMaxLocaleConfigBytes = std::size_t{64} << 10;

// The whole text of `file` when it is a regular file (symbolic links followed) of at most
// kMaxLocaleConfigBytes that can be read; none otherwise. A FIFO, a device, a directory, a
// dangling link and a file that cannot be opened all count alike as a file that does not open.
// Never blocks: the file is opened without waiting, and only a regular file is read.
std::optional<std::string> ReadConfigFile(const std::string& file);

// The locales that a configuration text gives, read as shell-style assignments (KEY=VALUE,
// optional quotes, "#" comments, an optional "export"); the last assignment of a variable wins
// and an empty value counts as unset. Any bytes are accepted.
ConfiguredLocale ConfiguredLocaleOfText(std::string_view text);

// The configuration of the first file of `paths` that opens (ReadConfigFile); the later ones
// are not read. No file that opens: nothing configured.
ConfiguredLocale ConfiguredLocaleOf(const LocaleConfigPaths& paths);

// The raw fields of the named locale; none for an empty name, C, POSIX, C.<codeset>, or a
// locale that cannot be loaded.
std::optional<NumericFields> NumericFieldsOf(const std::string& locale);
std::optional<MonetaryFields> MonetaryFieldsOf(const std::string& locale);

// The settings of the named locales ("it_IT.UTF-8"); the defaults when they cannot be loaded.
TRegionalSettings SettingsOfLocale(const std::string& numeric_locale,
                                   const std::string& monetary_locale);

// The settings of the system's configured locale, read from `paths`.
TRegionalSettings ReadSystemSettings(const LocaleConfigPaths& paths);

}  // namespace pavik
