#include "core/lire_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decimal_digits.h"
#include "core/detail/conversion_fast.h"
#include "core/detail/conversion_steps.h"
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

// Every group of three digits as the four characters of a group mark and the digits, the
// mark's byte left zero, in the order of digit_text::StoreText: the mark in the lowest byte.
struct DigitGroups {
  std::uint32_t word[1000];
};
constexpr DigitGroups MakeDigitGroups() {
  DigitGroups out{};
  for (std::uint32_t group = 0; group < 1000; ++group) {
    out.word[group] =
        (('0' + group / 100) << 8) | (('0' + group / 10 % 10) << 16) | (('0' + group % 10) << 24);
  }
  return out;
}
constexpr DigitGroups kDigitGroups = MakeDigitGroups();

// The length of a grouped number for each count of digits 1..19: the digits and a mark
// before every group of three but the first.
struct GroupedLengths {
  std::uint8_t length[20];
};
constexpr GroupedLengths MakeGroupedLengths() {
  GroupedLengths out{};
  for (int count = 1; count < 20; ++count) {
    out.length[count] = static_cast<std::uint8_t>(count + (count - 1) / 3);
  }
  return out;
}
constexpr GroupedLengths kGroupedLengths = MakeGroupedLengths();

// The number text of a whole number below 10^18: its eighteen digits as six groups, each
// a mark and three digits, built in three words of two groups and stored at fixed places; the
// text is their last `Length()` bytes, which begin with the first significant digit, since
// the first group's leading zeros and its mark come before it. It is read back at its offset
// by one load, which cannot be forwarded from the stores before it and waits for them; but
// nothing waits for the text, and shifting the words into place in registers costs more
// instructions than the wait. The grouping is DigitsNumber's, which writes every other amount.
struct WholeNumber {
  std::uint64_t value;

  std::size_t Length() const { return kGroupedLengths.length[digit_text::DigitCount(value)]; }

  char* Write(char* p, char group_mark) const {
    constexpr std::size_t kGroupsText = 24;
    const auto high = static_cast<std::uint32_t>(value / 1000000000u);
    const auto low = static_cast<std::uint32_t>(value - std::uint64_t{high} * 1000000000u);
    const std::uint32_t high_millions = high / 1000000u;
    const std::uint32_t high_rest = high - high_millions * 1000000u;
    const std::uint32_t high_thousands = high_rest / 1000u;
    const std::uint32_t low_millions = low / 1000000u;
    const std::uint32_t low_rest = low - low_millions * 1000000u;
    const std::uint32_t low_thousands = low_rest / 1000u;
    const std::uint64_t marks = 0x0000000100000001u * static_cast<unsigned char>(group_mark);
    const auto two_groups = [marks](std::uint32_t first, std::uint32_t second) {
      return marks | kDigitGroups.word[first] | (std::uint64_t{kDigitGroups.word[second]} << 32);
    };
    const std::uint64_t w0 = two_groups(high_millions, high_thousands);
    const std::uint64_t w1 = two_groups(high_rest - high_thousands * 1000u, low_millions);
    const std::uint64_t w2 = two_groups(low_thousands, low_rest - low_thousands * 1000u);

    char groups[2 * kGroupsText];
    digit_text::StoreText(groups, w0);
    digit_text::StoreText(groups + 8, w1);
    digit_text::StoreText(groups + 16, w2);
    std::memset(groups + kGroupsText, 0, kGroupsText);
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
  short_affixes_ = true;
  for (const Affix* affix : {&before_[0], &before_[1], &after_[0], &after_[1]}) {
    if (affix->size > Affix::kShort) short_affixes_ = false;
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
[[gnu::always_inline]] inline char* LireTextLayout::WriteMoney(char* out, const Number& number,
                                                               bool negative) const {
  const int sign = negative ? 1 : 0;
  if (short_affixes_) [[likely]] {
    const Affix& before = before_[sign];
    std::memcpy(out, before.head, Affix::kShort);
    out = number.Write(out + before.size, group_mark_);
    const Affix& after = after_[sign];
    std::memcpy(out, after.head, Affix::kShort);
    return out + after.size;
  }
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
    // Below 10^18 < 2^63 the signed conversion holds every magnitude.
    const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
    if (static_cast<double>(whole) == magnitude) {
      // Zero of either sign is not negative: it takes the positive layout.
      return WriteMoney(out, WholeNumber{whole}, whole != 0 && std::signbit(lire));
    }
  }
  return WriteFromDigits(out, lire);
}

namespace {

// Where the fast path declines: out of line, so that the common path needs no more registers.
[[gnu::noinline]] char* WriteEuroToLireByStages(const LireTextLayout& layout, char* out,
                                                double euro) {
  return layout.Write(out, detail::ConvertEuroToLireSteps(euro).lire);
}

}  // namespace

// The lire r of the conversion's fast path are below 5.4 x 10^14, so the double that
// ConvertEuroToLire stores for them is whole and below 10^18: Write gives it WholeNumber's
// text of r, in the negative layout when it is negative and not zero (r = 0 is +0).
char* LireTextLayout::WriteEuroToLire(char* out, double euro) const {
  const auto bits = std::bit_cast<std::uint64_t>(euro);
  const detail::HalfUpRun r = detail::EuroToLireUnits(bits);
  if (!r.Decided()) [[unlikely]] {
    return WriteEuroToLireByStages(*this, out, euro);
  }
  const std::uint64_t negative = (bits >> 63) & (r.magnitude != 0 ? 1u : 0u);
  return WriteMoney(out, WholeNumber{r.magnitude}, negative != 0);
}

char* LireTextLayout::WriteFromDigits(char* out, double lire) const {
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
