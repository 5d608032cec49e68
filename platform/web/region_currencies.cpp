/*
 * Finds a region's currency code by binary search over the generated table, which must be sorted
 * by region code for lower_bound to work.
 */
#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/web/intl_fields.h"

namespace pavik::web {
namespace {

// Written by the build from Debian's CLDR data (unicode-cldr-core).
#include "region_currencies.inc"

}  // namespace

std::string_view CurrencyOfRegion(std::string_view region) {
  const auto* const end = std::end(kRegionCurrencies);
  const auto* const found =
      std::lower_bound(std::begin(kRegionCurrencies), end, region,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound only gives the first entry not below the key; an exact match counts, anything else
  // gives the empty view.
  return found != end && found->first == region ? found->second : std::string_view();
}

}  // namespace pavik::web
