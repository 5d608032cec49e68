// The browser side of platform/settings_source.h: the settings of a language as the
// JavaScript engine's Intl writes it, in the browser (the user's first preferred language)
// and in node (its default locale) alike. Intl's answers are read here; what they mean for the
// record is decided in intl_fields.cpp.
#include <emscripten.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_source.h"
#include "platform/web/intl_fields.h"

// Each function writes its answer as UTF-8 into the buffer (at most size bytes with the NUL)
// and returns the answer's length in bytes, so that a longer one can be asked again with room
// for it; -1 for a language that Intl does not know. An empty tag asks for the system's
// language. Parts are written "type\x1fvalue\x1e" one after the other (the control characters
// are spelt out in the JavaScript: the build carries its text in JSON, which has no \x).
// clang-format off
EM_JS(int, PavikIntlLanguage, (const char* tag, char* buffer, int size), {
  var wanted = UTF8ToString(tag);
  var language = wanted;
  if (language === "") {
    language = (typeof navigator !== "undefined" && navigator.languages && navigator.languages[0])
        || Intl.NumberFormat().resolvedOptions().locale;
  }
  var region = "";
  try {
    language = Intl.getCanonicalLocales(language)[0];
    if (wanted !== "" && Intl.NumberFormat.supportedLocalesOf([language]).length === 0) return -1;
    region = new Intl.Locale(language).maximize().region || "";
  } catch (error) {
    if (wanted !== "") return -1;
    language = "und";
  }
  var answer = language + String.fromCharCode(31) + region;
  stringToUTF8(answer, buffer, size);
  return lengthBytesUTF8(answer);
});

EM_JS(int, PavikIntlParts, (const char* tag, const char* currency, double amount, char* buffer,
                            int size), {
  var code = UTF8ToString(currency);
  var options = code === "" ? {} : { style: "currency", currency: code };
  var parts = new Intl.NumberFormat(UTF8ToString(tag), options).formatToParts(amount);
  var answer = parts.map(function(part) {
    return part.type + String.fromCharCode(31) + part.value + String.fromCharCode(30);
  }).join("");
  stringToUTF8(answer, buffer, size);
  return lengthBytesUTF8(answer);
});
// clang-format on

namespace {

// The answer of one of the functions above, asked again with a buffer that fits when needed.
template <class Ask>
std::optional<std::string> Answer(Ask ask) {
  std::vector<char> buffer(512);
  for (;;) {
    const int length = ask(buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return std::nullopt;
    const auto needed = static_cast<std::size_t>(length) + 1;
    if (needed <= buffer.size()) return std::string(buffer.data(), needed - 1);
    buffer.resize(needed);
  }
}

std::string_view Field(std::string_view& text, char end) {
  const std::size_t at = text.find(end);
  const std::string_view field = text.substr(0, at);
  text.remove_prefix(at == std::string_view::npos ? text.size() : at + 1);
  return field;
}

pavik::web::IntlParts Parts(const std::string& tag, std::string_view currency, double amount) {
  const std::string code(currency);
  const std::string text = *Answer([&](char* buffer, int size) {
    return PavikIntlParts(tag.c_str(), code.c_str(), amount, buffer, size);
  });
  pavik::web::IntlParts parts;
  std::string_view rest = text;
  while (!rest.empty()) {
    std::string_view part = Field(rest, '\x1e');
    const std::string_view type = Field(part, '\x1f');
    parts.push_back({std::string(type), std::string(part)});
  }
  return parts;
}

// The settings of the language `tag` (the system's for the empty tag); none when Intl does not
// know it.
std::optional<pavik::TRegionalSettings> SettingsOfLanguage(const std::string& tag) {
  const std::optional<std::string> language =
      Answer([&](char* buffer, int size) { return PavikIntlLanguage(tag.c_str(), buffer, size); });
  if (!language) return std::nullopt;
  std::string_view rest = *language;
  const std::string canonical(Field(rest, '\x1f'));
  const std::string_view currency = pavik::web::CurrencyOfRegion(rest);

  pavik::web::IntlFormats formats;
  formats.number = Parts(canonical, "", 1234567.5);
  if (!currency.empty()) {
    formats.positive = Parts(canonical, currency, 1.1);
    formats.negative = Parts(canonical, currency, -1.1);
  }
  return pavik::web::SettingsOfFormats(formats);
}

}  // namespace

namespace pavik {

TRegionalSettings SystemRegionalSettings() { return *SettingsOfLanguage(""); }

void ReadRegionalSettings() { RegionalSettings = SystemRegionalSettings(); }

std::optional<TRegionalSettings> SettingsOfNamedLocale(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const std::optional<std::string> tag = web::LanguageTagOf(name);
  if (!tag) return TRegionalSettings{};
  return SettingsOfLanguage(*tag);
}

}  // namespace pavik
