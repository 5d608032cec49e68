/*
 * Defines RegionalSettings, the process's one record, starting at its member defaults.
 */
#include "core/regional_settings.h"

namespace pavik {

TRegionalSettings RegionalSettings;

}  // namespace pavik
