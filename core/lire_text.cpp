#include "core/lire_text.h"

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
// of three; the single digit "0" when point is 0 or less. WholeNumber below writes the same
// groups for the whole amounts below 10^18; a change to the grouping goes into both.
struct DigitsNumber {
  std::string_view digits;
  int point;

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

// The number text of a whole number below 10^18: its eighteen digits as six groups, each
// a mark and three digits, stored at fixed places; the text is their last `Length()` bytes,
// which begin with the first significant digit, since the first group's leading zeros and
// its mark come before it. The grouping is DigitsNumber's, which writes every other amount.
struct WholeNumber {
  std::uint64_t value;

  std::size_t Length() const {
    const int count = digit_text::DigitCount(value);
    return static_cast<std::size_t>(count + (count - 1) / 3);
  }

  char* Write(char* p, char group_mark) const {
    constexpr std::size_t kGroupsText = 24;
    char groups[2 * kGroupsText];
    std::memset(groups + kGroupsText, 0, kGroupsText);
    const auto put_nine = [&](char* at, std::uint32_t nine) {
      const std::uint32_t rest = nine % 1000000u;
      std::memcpy(at, kDigitGroups.text[nine / 1000000u], 4);
      std::memcpy(at + 4, kDigitGroups.text[rest / 1000u], 4);
      std::memcpy(at + 8, kDigitGroups.text[rest % 1000u], 4);
      at[0] = at[4] = at[8] = group_mark;
    };
    put_nine(groups, static_cast<std::uint32_t>(value / 1000000000u));
    put_nine(groups + 12, static_cast<std::uint32_t>(value % 1000000000u));
    const std::size_t length = Length();
    std::memcpy(p, groups + kGroupsText - length, kGroupsText);
    return p + length;
  }
};

}  // namespace

void LireTextLayout::Affix::Add(std::string_view part) {
  if (size + part.size() <= kShort) {
    if (!part.empty()) std::memcpy(head + size, part.data(), part.size());
  } else {
    if (size <= kShort) text.assign(head, size);
    text += part;
  }
  size += part.size();
}

char* LireTextLayout::Affix::Write(char* out) const {
  if (size <= kShort) {
    std::memcpy(out, head, kShort);
  } else {
    std::memcpy(out, text.data(), size);
  }
  return out + size;
}

LireTextLayout::LireTextLayout(const TRegionalSettings& settings)
    : group_mark_(settings.GroupMark), decimal_mark_(settings.DecimalMark) {
  const unsigned entries[2] = {
      settings.CurrencyPattern > 3 ? 3u : settings.CurrencyPattern,
      4u + (settings.NegCurrencyPattern > 15 ? 15u : settings.NegCurrencyPattern)};
  for (int negative = 0; negative < 2; ++negative) {
    // The entry's characters around "*", with "$" written as the symbol.
    Affix* part = &before_[negative];
    for (const char c : std::string_view(kLayouts[entries[negative]], 5)) {
      if (c == '@') break;
      if (c == '*') {
        part = &after_[negative];
      } else if (c == '$') {
        part->Add(settings.CurrencySymbol);
      } else {
        part->Add(std::string_view(&c, 1));
      }
    }
  }
  // The number text takes at most 23 bytes (18 digits and 5 marks) and is stored in 24.
  constexpr std::size_t kNumberRoom = 24;
  room_ = kNumberTextRoom;
  for (int negative = 0; negative < 2; ++negative) {
    const std::size_t money = before_[negative].Room() + kNumberRoom + after_[negative].Room();
    if (money > room_) room_ = money;
  }
}

template <typename Number>
char* LireTextLayout::WriteMoney(char* out, const Number& number, bool negative) const {
  const int sign = negative ? 1 : 0;
  out = before_[sign].Write(out);
  out = number.Write(out, group_mark_);
  return after_[sign].Write(out);
}

char* LireTextLayout::Write(char* out, double lire) const {
  // Whole amounts below 10^18 are the system's every case. Their 18-digit form is exact: the
  // scaling factor is at most 10^18 and exact, the product a whole number below 10^19 < 2^64,
  // and the cut at 0 decimals drops only zeros. So the digits are the integer's own.
  const double magnitude = std::fabs(lire);
  if (magnitude < kMoneyLimit) {
    const auto whole = static_cast<std::uint64_t>(magnitude);
    if (static_cast<double>(whole) == magnitude) {
      // Zero of either sign is not negative: it takes the positive layout.
      return WriteMoney(out, WholeNumber{whole}, whole != 0 && std::signbit(lire));
    }
  }

  const DecimalDigits d = ToDecimalDigits(lire, 18, 0);
  if (d.PointPosition == DecimalDigits::kInfinity || d.PointPosition == DecimalDigits::kNaN) {
    std::memcpy(out, d.PointPosition == DecimalDigits::kNaN ? "NAN" : "INF", 3);
    return out + 3;
  }
  if (d.PointPosition > 18) return WriteGeneralNumberText(out, lire, 18, decimal_mark_);
  return WriteMoney(out, DigitsNumber{d.DigitText(), d.PointPosition}, d.IsNegative);
}

void AppendLireText(std::string& out, double lire, const TRegionalSettings& settings) {
  const LireTextLayout layout(settings);
  // Written on the stack unless the symbol is long, then appended at its length.
  constexpr std::size_t kStackRoom = 128;
  if (layout.Room() <= kStackRoom) {
    char text[kStackRoom];
    const char* const end = layout.Write(text, lire);
    out.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + layout.Room());
  const char* const end = layout.Write(out.data() + start, lire);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string FormatLireText(double lire, const TRegionalSettings& settings) {
  std::string text;
  AppendLireText(text, lire, settings);
  return text;
}

std::string FormatLireText(double lire) { return FormatLireText(lire, RegionalSettings); }

}  // namespace pavik
