// The number and currency conventions that the result texts are written with.
//
// There is one process-wide record, RegionalSettings, filled at start-up and again on every
// change of the system's settings by the platform layer (platform/locale_settings.h). The
// result texts read it at the moment they build a text. Marks are single bytes in the
// locale's own encoding; a mark of code 0 stands for an empty setting. CurrencySymbol is kept
// whole (a UTF-8 "€" is three bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pavik {

// The longest CurrencySymbol the system keeps, in bytes: what the system's settings can hold.
inline constexpr std::size_t kMaxCurrencySymbolBytes = 255;

struct TRegionalSettings {
  char DecimalMark = '.';
  char GroupMark = ',';
  std::string CurrencySymbol;           // 0 to kMaxCurrencySymbolBytes bytes
  std::uint8_t CurrencyPattern = 0;     // 0 to 3 from the system; larger values act as 3
  std::uint8_t NegCurrencyPattern = 0;  // 0 to 15 from the system; larger values act as 15

  friend bool operator==(const TRegionalSettings&, const TRegionalSettings&) = default;
};

// The process's one record: the core's only mutable global. Written on the main thread only.
extern TRegionalSettings RegionalSettings;

}  // namespace pavik
