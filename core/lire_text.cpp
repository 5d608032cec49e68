#include "core/lire_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decimal_digits.h"
#include "core/euro_text.h"

namespace pavik {
namespace {

// Entries 0 to 3 serve CurrencyPattern, 4 to 19 NegCurrencyPattern. "$" stands for the
// currency symbol, "*" for the number text, "@" ends an entry; other characters are literal.
constexpr char kLayouts[20][6] = {
    "$*@@@", "*$@@@", "$ *@@", "* $@@",                                      // positive
    "($*)@", "-$*@@", "$-*@@", "$*-@@", "(*$)@", "-*$@@", "*-$@@", "*$-@@",  // negative 0-7
    "-* $@", "-$ *@", "* $-@", "$ *-@", "$ -*@", "*- $@", "($ *)", "(* $)",  // negative 8-15
};

constexpr double kMoneyLimit = 1e18;  // from here on the amount takes the scientific form

// The number text of the money form: `point` digits (those of `digits`, then zeros) split
// into groups from the left, the first of ((point - 1) mod 3) + 1 digits and every later one
// of three; the single digit "0" when point is 0 or less.
struct DigitsNumber {
  std::string_view digits;
  int point;

  std::size_t Length() const {
    return point <= 0 ? 1 : static_cast<std::size_t>(point + (point - 1) / 3);
  }

  char* Write(char* p, char group_mark) const {
    if (point <= 0) {
      *p++ = '0';
      return p;
    }
    const int k = static_cast<int>(digits.size());
    int next_mark = (point - 1) % 3 + 1;
    for (int i = 0; i < point; ++i) {
      if (i == next_mark) {
        *p++ = group_mark;
        next_mark += 3;
      }
      *p++ = i < k ? digits[static_cast<std::size_t>(i)] : '0';
    }
    return p;
  }
};

// Every group of three digits, each entry a blank for the group mark and the three digits,
// so that a group and its mark take one four-byte store and one byte.
struct DigitGroups {
  char text[1000][4];
};
constexpr DigitGroups MakeDigitGroups() {
  DigitGroups out{};
  for (int group = 0; group < 1000; ++group) {
    out.text[group][0] = ' ';
    out.text[group][1] = static_cast<char>('0' + group / 100);
    out.text[group][2] = static_cast<char>('0' + group / 10 % 10);
    out.text[group][3] = static_cast<char>('0' + group % 10);
  }
  return out;
}
constexpr DigitGroups kDigitGroups = MakeDigitGroups();

// 10^0 .. 10^18, to count the digits of a whole number below 10^18.
struct PowersOfTen {
  std::uint64_t power[19];
};
constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen out{};
  std::uint64_t power = 1;
  for (auto& entry : out.power) {
    entry = power;
    power *= 10;
  }
  return out;
}
constexpr PowersOfTen kPowersOfTen = MakePowersOfTen();

// The same number text for a whole number below 10^18, written from its last group backwards.
struct WholeNumber {
  std::uint64_t value;
  std::size_t length;  // of the number text, group marks included

  static WholeNumber Of(std::uint64_t value) {
    if (value == 0) return {0, 1};
    // 1233 / 4096 is just above log10(2): the bit width gives the count or one less.
    const auto guess = static_cast<unsigned>((64 - std::countl_zero(value)) * 1233) >> 12;
    const unsigned count = guess + (value >= kPowersOfTen.power[guess] ? 1u : 0u);
    return {value, count + (count - 1) / 3};
  }

  std::size_t Length() const { return length; }

  char* Write(char* p, char group_mark) const {
    char* const end = p + Length();
    char* q = end;
    std::uint64_t rest = value;
    while (rest >= 1000) {
      const auto group = static_cast<unsigned>(rest % 1000);
      rest /= 1000;
      q -= 4;
      std::memcpy(q, kDigitGroups.text[group], 4);
      *q = group_mark;
    }
    // The first group: its last one to three digits, without the leading zeros.
    const char* const lead = kDigitGroups.text[rest];
    if (rest >= 100) {
      std::memcpy(q - 3, lead + 1, 3);
    } else if (rest >= 10) {
      std::memcpy(q - 2, lead + 2, 2);
    } else {
      q[-1] = lead[3];
    }
    return end;
  }
};

// The layout entry's characters around the number text, with "$" written as the symbol.
template <typename Number>
char* WriteMoneyText(char* p, std::string_view layout, std::string_view symbol,
                     const Number& number, char group_mark) {
  for (char c : layout) {
    if (c == '@') break;
    if (c == '$') {
      if (!symbol.empty()) std::memcpy(p, symbol.data(), symbol.size());
      p += symbol.size();
    } else if (c == '*') {
      p = number.Write(p, group_mark);
    } else {
      *p++ = c;
    }
  }
  return p;
}

// A text of up to this many bytes is built on the stack and appended at once.
constexpr std::size_t kShortText = 64;

template <typename Number>
void AppendMoneyText(std::string& out, const Number& number, bool negative,
                     const TRegionalSettings& settings) {
  const unsigned entry =
      negative ? 4u + (settings.NegCurrencyPattern > 15 ? 15u : settings.NegCurrencyPattern)
               : (settings.CurrencyPattern > 3 ? 3u : settings.CurrencyPattern);
  const std::string_view layout(kLayouts[entry], 5);
  const std::string_view symbol = settings.CurrencySymbol;

  // Every entry holds one "$", one "*" and at most three other characters.
  const std::size_t number_length = number.Length();
  if (symbol.size() + number_length + 3 <= kShortText) {
    char text[kShortText];
    const char* const end = WriteMoneyText(text, layout, symbol, number, settings.GroupMark);
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  std::size_t length = 0;
  for (char c : layout) {
    if (c == '@') break;
    length += c == '$' ? symbol.size() : (c == '*' ? number_length : 1);
  }
  const std::size_t start = out.size();
  out.resize(start + length);
  WriteMoneyText(out.data() + start, layout, symbol, number, settings.GroupMark);
}

}  // namespace

void AppendLireText(std::string& out, double lire, const TRegionalSettings& settings) {
  // Whole amounts below 10^18 are the system's every case. Their 18-digit form is exact: the
  // scaling factor is at most 10^18 and exact, the product a whole number below 10^19 < 2^64,
  // and the cut at 0 decimals drops only zeros. So the digits are the integer's own.
  const double magnitude = std::fabs(lire);
  if (magnitude < kMoneyLimit) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      // Zero of either sign is not negative: it takes the positive layout.
      AppendMoneyText(out, WholeNumber::Of(whole), whole != 0 && std::signbit(lire), settings);
      return;
    }
  }

  const DecimalDigits d = ToDecimalDigits(lire, 18, 0);
  if (d.PointPosition == DecimalDigits::kInfinity) {
    out.append("INF");
  } else if (d.PointPosition == DecimalDigits::kNaN) {
    out.append("NAN");
  } else if (d.PointPosition > 18) {
    AppendGeneralNumberText(out, lire, 18, settings.DecimalMark);
  } else {
    AppendMoneyText(out, DigitsNumber{d.DigitText(), d.PointPosition}, d.IsNegative, settings);
  }
}

std::string FormatLireText(double lire, const TRegionalSettings& settings) {
  std::string text;
  AppendLireText(text, lire, settings);
  return text;
}

std::string FormatLireText(double lire) { return FormatLireText(lire, RegionalSettings); }

}  // namespace pavik
