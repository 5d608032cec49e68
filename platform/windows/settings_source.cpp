// Where RegionalSettings comes from on Windows: the locale information of the system default
// locale, asked with GetLocaleInfoA and no flags, so that the system applies its usual rules
// for the user's overrides of that locale; texts are in the ANSI code page.
#include "platform/settings_source.h"

#include <windows.h>

#include <string>

#include "platform/windows/locale_info_rules.h"

namespace pavik {
namespace {

TRegionalSettings SettingsOfLcid(LCID lcid, LCTYPE flags) {
  return win32::SettingsFromLocaleInfo([lcid, flags](std::uint32_t type, char* buffer, int size) {
    return ::GetLocaleInfoA(lcid, type | flags, buffer, size);
  });
}

}  // namespace

void ReadRegionalSettings() { RegionalSettings = SystemRegionalSettings(); }

TRegionalSettings SystemRegionalSettings() { return SettingsOfLcid(::GetSystemDefaultLCID(), 0); }

// A locale asked for by name ("it-IT") is taken as the system defines it, without the overrides
// the user may have made to it, and its texts are converted to the ANSI code page that every
// other text of the process is in, not to the named locale's own.
std::optional<TRegionalSettings> SettingsOfNamedLocale(const std::string& name) {
  if (name.empty() || name.size() >= LOCALE_NAME_MAX_LENGTH) return std::nullopt;
  std::wstring wide;
  for (const char c : name) {
    // Locale names are ASCII letters, digits, '-' and '_'.
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    wide += static_cast<wchar_t>(c);
  }
  const LCID lcid = ::LocaleNameToLCID(wide.c_str(), 0);
  // Names without a locale identifier of their own cannot be asked by identifier.
  if (lcid == 0 || lcid == LOCALE_CUSTOM_UNSPECIFIED || lcid == LOCALE_CUSTOM_DEFAULT) {
    return std::nullopt;
  }
  return SettingsOfLcid(lcid, LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
}

}  // namespace pavik
