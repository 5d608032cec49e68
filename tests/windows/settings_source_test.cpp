// The Windows settings source against Wine's own locale data. The system default locale of a
// fresh Wine prefix without a Unix locale is en-US with no overrides; tests/windows/
// settings_registry_test.sh sets the overrides.
#include "platform/settings_source.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

namespace pavik {
namespace {

struct NamedCase {
  const char* name;
  TRegionalSettings settings;
};

// Texts in the prefix's ANSI code page, 1252 ("\x80" the euro sign, "\xA3" the pound sign).
const NamedCase kNamedCases[] = {
    {"it-IT", {',', '.', "\x80", 3, 8}},  // 1.936,27 €   -1.936,27 €
    {"de-DE", {',', '.', "\x80", 3, 8}},
    {"en-US", {'.', ',', "$", 0, 0}},  // $1,936.27    ($1,936.27)
    {"en-GB", {'.', ',', "\xA3", 0, 0}},
};

TEST(SettingsSource, NamedLocalesFromWinesLocaleData) {
  ASSERT_EQ(::GetACP(), 1252u) << "the expected texts are in code page 1252";
  for (const NamedCase& c : kNamedCases) {
    EXPECT_EQ(SettingsOfNamedLocale(c.name), c.settings) << c.name;
  }
}

TEST(SettingsSource, UnknownNamesHaveNoSettings) {
  for (const char* name : {"", "xx-XX", "it-IT-nonsense", "it\xC3\xA0-IT"}) {
    EXPECT_EQ(SettingsOfNamedLocale(name), std::nullopt) << '"' << name << '"';
  }
  EXPECT_EQ(SettingsOfNamedLocale(std::string(200, 'a')), std::nullopt);
}

// A symbol that the ANSI code page cannot hold arrives as the code page's stand-in, one byte:
// the ruble sign in 1252.
TEST(SettingsSource, SymbolsOutsideTheAnsiCodePage) {
  const std::optional<TRegionalSettings> russian = SettingsOfNamedLocale("ru-RU");
  ASSERT_TRUE(russian);
  EXPECT_EQ(russian->CurrencySymbol, "?");
  EXPECT_EQ(russian->DecimalMark, ',');
}

TEST(SettingsSource, TheSystemDefaultLocaleOfTheFreshPrefix) {
  ASSERT_EQ(::GetSystemDefaultLCID(), 0x409u);
  EXPECT_EQ(SystemRegionalSettings(), (TRegionalSettings{'.', ',', "$", 0, 0}));
}

TEST(SettingsSource, ReadRegionalSettingsFillsTheProcessRecord) {
  RegionalSettings = TRegionalSettings{'x', 'y', "z", 9, 9};
  ReadRegionalSettings();
  EXPECT_EQ(RegionalSettings, SystemRegionalSettings());
  RegionalSettings = TRegionalSettings{};
}

}  // namespace
}  // namespace pavik
