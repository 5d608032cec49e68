// Random doubles and random regional settings through the digit generation and both result
// texts. The digits are checked against the same steps done by the x87 (80-bit long double,
// powers of ten read by strtold); the texts against their structure: they read back as the
// value of the digits, and the money text is the layout entry around a number grouped by
// threes. The writers that convert too are checked against the conversion and its writer.
//
// Input: 8 bytes of a double, then one byte each for precision, decimals, DecimalMark,
// GroupMark, CurrencyPattern and NegCurrencyPattern; what is left is the CurrencySymbol.
#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/conversion.h"
#include "core/decimal_digits.h"
#include "core/euro_text.h"
#include "core/lire_text.h"
#include "core/math_error.h"
#include "core/regional_settings.h"
#include "fuzz/decimal_digits_reference.h"

namespace {

using pavik::DecimalDigits;

[[noreturn]] void Fail(const char* what, double value, const std::string& text) {
  std::fprintf(stderr, "result_text_fuzz: %s for %a: '%s'\n", what, value, text.c_str());
  std::abort();
}

void Check(bool ok, const char* what, double value, const std::string& text = {}) {
  if (!ok) Fail(what, value, text);
}

#if defined(__x86_64__)
constexpr bool kHaveHardware = pavik::reference::kDigitReferenceAvailable;
#else
constexpr bool kHaveHardware = false;
#endif

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value a text of the general layout stands for, read with strtod once its mark is a
// full stop. Every character must belong to the layout.
double ReadGeneral(std::string_view text, char mark, double value) {
  std::string plain;
  bool seen_mark = false, seen_e = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      plain += c;
    } else if (c == '-' && (i == 0 || (seen_e && text[i - 1] == 'E'))) {
      plain += c;
    } else if (c == 'E' && !seen_e && i > 0 && IsDigit(text[i - 1])) {
      seen_e = true;
      plain += 'e';
    } else if (c == mark && !seen_mark && !seen_e && i > 0 && IsDigit(text[i - 1]) &&
               i + 1 < text.size() && IsDigit(text[i + 1])) {
      seen_mark = true;
      plain += '.';
    } else {
      Fail("a character outside the general layout", value, std::string(text));
    }
  }
  return std::strtod(plain.c_str(), nullptr);
}

double ReadDigits(const DecimalDigits& d) {
  const std::string text =
      "0." + std::string(d.DigitText()) + "e" + std::to_string(d.PointPosition);
  return std::strtod(text.c_str(), nullptr);
}

void CheckGeneralText(double value, int precision, char mark) {
  const std::string text = pavik::GeneralNumberText(value, precision, mark);
  const DecimalDigits d = pavik::ToDecimalDigits(value, precision, std::nullopt);
  if (std::isnan(value)) return Check(text == "NAN", "NaN text", value, text);
  if (std::isinf(value)) return Check(text == "INF", "infinity text", value, text);
  // A mark that is itself a digit, a minus or an E makes the text ambiguous to read back.
  if (IsDigit(mark) || mark == '-' || mark == 'E') return;
  Check(text.size() <= 26, "general text too long", value, text);
  Check(ReadGeneral(text, mark, value) == (d.IsNegative ? -ReadDigits(d) : ReadDigits(d)),
        "general text does not read back as its digits", value, text);
  const bool scientific = text.find('E') != std::string::npos;
  Check(scientific == (d.PointPosition > precision || d.PointPosition < -3),
        "fixed or scientific chosen against the point", value, text);
  if (precision == 15) {
    Check(text.size() <= 22, "euro text longer than 22", value, text);
    pavik::TRegionalSettings settings;
    settings.DecimalMark = mark;
    Check(pavik::FormatEuroText(value, settings) == text, "euro text is not the general one", value,
          text);
  }
}

// The money text: the layout entry's characters around the number text.
void CheckLireText(double value, const pavik::TRegionalSettings& settings) {
  static constexpr const char* kEntries[20] = {
      "$*",  "*$",  "$ *",  "* $",  "($*)", "-$*",  "$-*",  "$*-",  "(*$)",  "-*$",
      "*-$", "*$-", "-* $", "-$ *", "* $-", "$ *-", "$ -*", "*- $", "($ *)", "(* $)"};
  const std::string text = pavik::FormatLireText(value, settings);
  if (std::isnan(value)) return Check(text == "NAN", "NaN lire text", value, text);
  if (std::isinf(value)) return Check(text == "INF", "infinity lire text", value, text);
  const DecimalDigits d = pavik::ToDecimalDigits(value, 18, 0);
  if (d.PointPosition > 18) {
    Check(text == pavik::GeneralNumberText(value, 18, settings.DecimalMark),
          "scientific lire text is not the general layout at 18", value, text);
    Check(text.find('E') != std::string::npos && (text[0] == '-') == d.IsNegative,
          "scientific lire text lacks its E or sign", value, text);
    return;
  }
  const std::string_view entry =
      kEntries[d.IsNegative
                   ? 4 + (settings.NegCurrencyPattern > 15 ? 15 : settings.NegCurrencyPattern)
                   : (settings.CurrencyPattern > 3 ? 3 : settings.CurrencyPattern)];
  auto expand = [&](std::string_view part) {
    std::string out;
    for (char c : part) {
      if (c == '$') {
        out += settings.CurrencySymbol;
      } else {
        out += c;
      }
    }
    return out;
  };
  const std::size_t star = entry.find('*');
  const std::string before = expand(entry.substr(0, star));
  const std::string after = expand(entry.substr(star + 1));
  Check(text.size() >= before.size() + after.size() + 1 &&
            text.compare(0, before.size(), before) == 0 &&
            text.compare(text.size() - after.size(), after.size(), after) == 0,
        "layout characters around the number", value, text);
  const std::string number = text.substr(before.size(), text.size() - before.size() - after.size());
  Check(number.size() <= 23, "number text longer than 18 digits and 5 marks", value, text);
  // From the right: three digits, a mark, three digits, ... with 1 to 3 in the first group.
  std::string digits;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const std::size_t from_right = number.size() - i;
    if (from_right % 4 == 0) {
      Check(number[i] == settings.GroupMark, "group mark every three digits", value, text);
    } else {
      Check(IsDigit(number[i]), "digit between the group marks", value, text);
      digits += number[i];
    }
  }
  Check(number.size() % 4 != 0, "number text begins with a group mark", value, text);
  std::string expected = d.PointPosition <= 0 ? "0" : std::string(d.DigitText());
  if (d.PointPosition > 0) expected.resize(static_cast<std::size_t>(d.PointPosition), '0');
  Check(digits == expected, "number text is not the digits padded to the point", value, text);
}

// A text, or the message of the error that stopped it.
template <typename Write>
std::string TextOrError(Write write) {
  try {
    return write();
  } catch (const pavik::EMathError& error) {
    return std::string("error: ") + error.what();
  }
}

// The writers that convert and write in one step give what the conversion followed by the
// writer of its double gives, error for error.
void CheckConvertedTexts(double amount, const pavik::TRegionalSettings& settings) {
  const std::string euro = TextOrError([&] {
    char out[pavik::kNumberTextRoom];
    return std::string(out, pavik::WriteLireToEuroText(out, amount, settings.DecimalMark));
  });
  Check(euro == TextOrError([&] {
          return pavik::FormatEuroText(pavik::ConvertLireToEuro(amount), settings);
        }),
        "the converted euro text is not the conversion's then its text", amount, euro);
  const pavik::LireTextLayout layout(settings);
  std::string room(layout.Room(), '\0');
  const std::string lire = TextOrError(
      [&] { return std::string(room.data(), layout.WriteEuroToLire(room.data(), amount)); });
  Check(lire == TextOrError([&] {
          return pavik::FormatLireText(pavik::ConvertEuroToLire(amount), settings);
        }),
        "the converted lire text is not the conversion's then its text", amount, lire);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 14) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const int precision = 2 + data[8] % 17;
  const std::optional<int> decimals =
      data[9] >= 128 ? std::nullopt : std::optional<int>(data[9] % 64);
  pavik::TRegionalSettings settings;
  settings.DecimalMark = static_cast<char>(data[10]);
  settings.GroupMark = static_cast<char>(data[11]);
  settings.CurrencyPattern = data[12];
  settings.NegCurrencyPattern = data[13];
  settings.CurrencySymbol.assign(reinterpret_cast<const char*>(data + 14),
                                 std::min(size - 14, pavik::kMaxCurrencySymbolBytes));

  const DecimalDigits d = pavik::ToDecimalDigits(value, precision, decimals);
  const std::string_view digits = d.DigitText();
  Check(digits.size() <= static_cast<std::size_t>(precision), "more digits than the precision",
        value);
  Check(digits.empty() || digits.back() != '0', "trailing zero digit", value, std::string(digits));
  if (kHaveHardware && std::isfinite(value) && value != 0) {
    static const pavik::reference::HardwareDigitSteps hardware;
    const pavik::reference::DigitRecord expected = hardware.Digits(value, precision, decimals);
    Check(digits == expected.digits, "digits differ from the x87 steps", value,
          std::string(digits));
    Check(d.PointPosition == expected.point, "point differs from the x87 steps", value,
          std::string(digits));
    Check(d.IsNegative == expected.negative, "sign", value, std::string(digits));
  }

  CheckGeneralText(value, precision, settings.DecimalMark);
  CheckGeneralText(value, 15, settings.DecimalMark);
  CheckLireText(value, settings);
  // The converter's lire results are whole numbers: give the shortcut its share of inputs.
  if (std::isfinite(value)) CheckLireText(std::trunc(value), settings);
  CheckConvertedTexts(value, settings);
  return 0;
}
