#include "core/lire_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decimal_digits.h"

namespace pavik {
namespace {

// Entries 0 to 3 serve CurrencyPattern, 4 to 19 NegCurrencyPattern. "$" stands for the
// currency symbol, "*" for the number text, "@" ends an entry; other characters are literal.
constexpr char kLayouts[20][6] = {
    "$*@@@", "*$@@@", "$ *@@", "* $@@",                                    // positive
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

// The same number text for a whole number below 10^18, written from its last digit backwards.
struct WholeNumber {
  std::uint64_t value;
  int count;  // of decimal digits; 0 for zero

  static WholeNumber Of(std::uint64_t value) {
    int count = 0;
    for (std::uint64_t power = 1; count < 19 && value >= power; power *= 10) ++count;
    return {value, count};
  }

  std::size_t Length() const {
    return count == 0 ? 1 : static_cast<std::size_t>(count + (count - 1) / 3);
  }

  char* Write(char* p, char group_mark) const {
    char* const end = p + Length();
    char* q = end;
    std::uint64_t rest = value;
    int in_group = 0;
    do {
      if (in_group == 3) {
        *--q = group_mark;
        in_group = 0;
      }
      *--q = static_cast<char>('0' + rest % 10);
      rest /= 10;
      ++in_group;
    } while (rest != 0);
    return end;
  }
};

template <typename Number>
void AppendMoneyText(std::string& out, const Number& number, bool negative,
                     const TRegionalSettings& settings) {
  const unsigned entry = negative ? 4u + (settings.NegCurrencyPattern > 15 ? 15u : settings.NegCurrencyPattern)
                                  : (settings.CurrencyPattern > 3 ? 3u : settings.CurrencyPattern);
  const std::string_view layout(kLayouts[entry], 5);
  const std::string_view symbol = settings.CurrencySymbol;

  std::size_t length = 0;
  for (char c : layout) {
    if (c == '@') break;
    length += c == '$' ? symbol.size() : (c == '*' ? number.Length() : 1);
  }
  const std::size_t start = out.size();
  out.resize(start + length);
  char* p = out.data() + start;
  for (char c : layout) {
    if (c == '@') break;
    if (c == '$') {
      if (!symbol.empty()) std::memcpy(p, symbol.data(), symbol.size());
      p += symbol.size();
    } else if (c == '*') {
      p = number.Write(p, settings.GroupMark);
    } else {
      *p++ = c;
    }
  }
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
