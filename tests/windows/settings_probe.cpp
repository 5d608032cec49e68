// Prints the regional settings that the Windows settings source gives, for the tests that set
// them in the Wine prefix's registry: the system default locale's, or with an argument those
// of the locale of that name ("-" when it has none). Marks and the currency symbol are written
// as hexadecimal bytes, so that code 0 and bytes above 0x7F stay visible:
//   DecimalMark=2c GroupMark=2e CurrencySymbol=80 CurrencyPattern=3 NegCurrencyPattern=8
#include <cstdio>
#include <optional>
#include <string>

#include "platform/settings_source.h"

namespace {

std::string Hex(std::string_view bytes) {
  std::string text;
  char digits[3];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    text += digits;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<pavik::TRegionalSettings> settings =
      argc > 1 ? pavik::SettingsOfNamedLocale(argv[1]) : pavik::SystemRegionalSettings();
  if (!settings) {
    std::puts("-");
    return 0;
  }
  std::printf(
      "DecimalMark=%s GroupMark=%s CurrencySymbol=%s CurrencyPattern=%u NegCurrencyPattern=%u\n",
      Hex({&settings->DecimalMark, 1}).c_str(), Hex({&settings->GroupMark, 1}).c_str(),
      Hex(settings->CurrencySymbol).c_str(), unsigned{settings->CurrencyPattern},
      unsigned{settings->NegCurrencyPattern});
  return 0;
}
