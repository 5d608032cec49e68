#include "platform/windows/locale_info_rules.h"

#include <array>
#include <string>

namespace pavik::win32 {
namespace {

// The text of a setting, or `fallback` when the query gives nothing.
std::string SettingText(const LocaleInfoQuery& query, std::uint32_t type,
                        std::string_view fallback) {
  std::array<char, kTextBufferSize> buffer{};
  const int written = query(type, buffer.data(), kTextBufferSize);
  if (written <= 0 || written > kTextBufferSize) return std::string(fallback);
  return std::string(buffer.data(), static_cast<std::size_t>(written - 1));
}

std::uint8_t SettingNumber(const LocaleInfoQuery& query, std::uint32_t type) {
  return PatternNumberOf(SettingText(query, type, "0"));
}

char SettingMark(const LocaleInfoQuery& query, std::uint32_t type, char fallback) {
  std::array<char, kMarkBufferSize> buffer{};
  const int written = query(type, buffer.data(), kMarkBufferSize);
  return written > 0 ? buffer[0] : fallback;
}

}  // namespace

std::uint8_t PatternNumberOf(std::string_view text) {
  std::size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  if (at == text.size()) return 0;
  // Only the low 8 bits are kept, so the number is taken modulo 256 as it is read: any length
  // of digits is a whole number all the same.
  unsigned low_bits = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') return 0;
    low_bits = (low_bits * 10 + static_cast<unsigned>(c - '0')) & 0xFFu;
  }
  if (negative) low_bits = (0x100u - low_bits) & 0xFFu;
  return static_cast<std::uint8_t>(low_bits);
}

TRegionalSettings SettingsFromLocaleInfo(const LocaleInfoQuery& query) {
  const TRegionalSettings defaults;
  TRegionalSettings settings;
  settings.CurrencySymbol = SettingText(query, kLocaleSCurrency, defaults.CurrencySymbol);
  settings.CurrencyPattern = SettingNumber(query, kLocaleICurrency);
  settings.NegCurrencyPattern = SettingNumber(query, kLocaleINegCurr);
  settings.GroupMark = SettingMark(query, kLocaleSThousand, defaults.GroupMark);
  settings.DecimalMark = SettingMark(query, kLocaleSDecimal, defaults.DecimalMark);
  return settings;
}

}  // namespace pavik::win32
