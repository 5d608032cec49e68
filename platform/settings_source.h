// Where the program's regional settings come from: the one face of the platform layer that the
// programs use, the same on every system. What a locale is, where the system keeps its
// configuration and how a named locale is loaded are the platform layer's own business.
//
// Nothing here fails or reports: a setting the system cannot give takes its default.
#pragma once

#include <optional>
#include <string>

#include "core/regional_settings.h"

namespace pavik {

// Fills the process's RegionalSettings from the system's configured locale.
void ReadRegionalSettings();

// The same settings as a value; no global is touched.
TRegionalSettings SystemRegionalSettings();

// The settings of the locale called `name` ("it_IT.UTF-8"), both the number and the currency
// ones from it; none when no locale of that name can be loaded (an empty name included).
std::optional<TRegionalSettings> SettingsOfNamedLocale(const std::string& name);

}  // namespace pavik
