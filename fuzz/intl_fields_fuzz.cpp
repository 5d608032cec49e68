// The browser's settings from arbitrary Intl parts and locale names (the page's ?locale= is
// outside input). The input's first line is a locale name; the rest are the three part lists,
// separated by \x1d, each part "type\x1fvalue" ended by \x1e. Besides what the sanitizers
// catch: the record keeps the fields' rules (layouts in range, a one-byte mark kept, the symbol
// whole or not at all), direction marks and Intl's other blanks change nothing, and a language
// tag holds no part of a POSIX locale name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/web/intl_fields.h"

namespace {

using pavik::web::IntlParts;

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "Intl settings mismatch: %s\n", what);
  std::abort();
}

std::string_view Take(std::string_view& text, char end) {
  const std::size_t at = text.find(end);
  const std::string_view field = text.substr(0, at);
  text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
  return field;
}

IntlParts PartsOf(std::string_view text) {
  IntlParts parts;
  while (!text.empty()) {
    std::string_view part = Take(text, '\x1e');
    const std::string_view type = Take(part, '\x1f');
    parts.push_back({std::string(type), std::string(part)});
  }
  return parts;
}

// The same parts with every blank literal written as U+00A0 and a right-to-left mark added.
IntlParts Respelt(IntlParts parts) {
  for (auto& part : parts) {
    if (part.type != "literal") continue;
    std::string respelt;
    for (char c : part.value) respelt += c == ' ' ? std::string("\u00A0") : std::string(1, c);
    part.value = respelt;
  }
  parts.insert(parts.begin(), {"literal", "\u200F"});
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view name = Take(input, '\n');
  if (const auto tag = pavik::web::LanguageTagOf(name)) {
    if (tag->find_first_of("_.@") != std::string::npos) Mismatch("a locale name's part in a tag");
    if (name.find_first_of("_.@") == std::string_view::npos && *tag != name)
      Mismatch("a tag was changed");
  }

  pavik::web::IntlFormats formats;
  formats.number = PartsOf(Take(input, '\x1d'));
  formats.positive = PartsOf(Take(input, '\x1d'));
  formats.negative = PartsOf(input);
  const pavik::TRegionalSettings settings = pavik::web::SettingsOfFormats(formats);
  if (settings.CurrencyPattern > 3 || settings.NegCurrencyPattern > 15)
    Mismatch("a layout out of range");
  const pavik::NumericFields marks = pavik::web::NumericFieldsOfParts(formats.number);
  if (marks.decimal_point.size() == 1 && settings.DecimalMark != marks.decimal_point[0])
    Mismatch("a one-byte decimal mark lost");
  const std::string symbol =
      pavik::web::MonetaryFieldsOfParts(formats.positive, formats.negative).currency_symbol;
  if (!formats.positive.empty() &&
      settings.CurrencySymbol != (symbol.size() <= pavik::kMaxCurrencySymbolBytes ? symbol : ""))
    Mismatch("the symbol not kept whole");

  const pavik::web::IntlFormats respelt{
      formats.number, formats.positive.empty() ? formats.positive : Respelt(formats.positive),
      Respelt(formats.negative)};
  if (!(pavik::web::SettingsOfFormats(respelt) == settings))
    Mismatch("Intl's own blanks or a direction mark changed the layouts");
  return 0;
}
