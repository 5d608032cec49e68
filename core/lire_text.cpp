#include "core/lire_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/decimal_digits.h"
#include "core/detail/assert.h"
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

// The number text of the money form: `point` digits (those of `digits`, then zeros) split
// into groups from the left, the first of ((point - 1) mod 3) + 1 digits and every later one
// of three; the single digit "0" when point is 0 or less. WholeNumber below writes the same
// groups for the whole amounts below 10^18; a change to the grouping goes into both.
struct DigitsNumber {
  std::string_view digits;
  int point;

  // `marks` holds the group mark in its lowest byte.
  char* Write(char* p, std::uint64_t marks) const {
    const auto group_mark = static_cast<char>(marks & 0xFF);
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

// The length of a grouped whole number below 10^15 by the place of its highest set bit (that
// of the number with its low bit set, so that 0 counts as 1): a bit width holds numbers of one
// digit count, or of two where a power of ten lies in it; `power` is that power (or one beyond
// the width), and the lengths those below it and those from it take, the digits with a mark
// before every group of three but the first.
struct GroupedLength {
  std::uint64_t power;
  std::uint8_t length[2];  // below the power, from it
};
struct GroupedLengths {
  GroupedLength by_top_bit[50];
};
constexpr GroupedLengths MakeGroupedLengths() {
  const auto grouped = [](int digits) {
    return static_cast<std::uint8_t>(digits + (digits - 1) / 3);
  };
  GroupedLengths out{};
  std::uint64_t power = 10;  // the least power of ten above the width's first number
  int digits = 1;            // the digits of the width's first number
  for (int top = 0; top < 50; ++top) {
    const std::uint64_t first = std::uint64_t{1} << top;
    while (first >= power) {
      power *= 10;
      ++digits;
    }
    out.by_top_bit[top] = {power, {grouped(digits), grouped(digits + 1)}};
  }
  return out;
}
constexpr GroupedLengths kGroupedLengths = MakeGroupedLengths();

// x / divisor for x below 2^32, as one multiplication by m = ceil(2^shift / divisor) and a
// shift, in 64-bit arithmetic so that no step narrows or widens a value. With x = q divisor +
// rest, x m / 2^shift = x / divisor + x (m divisor - 2^shift) / (divisor 2^shift), which stays
// below q + 1 for every rest up to divisor - 1 exactly when x (m divisor - 2^shift) < 2^shift.
template <std::uint64_t kDivisor, int kShift>
constexpr std::uint64_t QuotientBelow2To32(std::uint64_t x) {
  constexpr std::uint64_t kPower = std::uint64_t{1} << kShift;
  constexpr std::uint64_t kFactor = (kPower + kDivisor - 1) / kDivisor;
  static_assert((kFactor * kDivisor - kPower) * 0xFFFFFFFFu < kPower, "not exact below 2^32");
  return (x * kFactor) >> kShift;
}
constexpr std::uint64_t ThousandthOf(std::uint64_t x) { return QuotientBelow2To32<1000, 38>(x); }
constexpr std::uint64_t MillionthOf(std::uint64_t x) { return QuotientBelow2To32<1000000, 50>(x); }

// The number text of a whole number below 10^15: its fifteen digits as five groups, each a
// mark and three digits, built in words of two groups and stored at fixed places; the text is
// their last `length` bytes, which begin with the first significant digit, since the first
// group's leading zeros and its mark come before it. It is read back at its offset by one
// load, which cannot be forwarded from the stores before it and waits for them; but nothing
// waits for the text, and shifting the words into place in registers costs more instructions
// than the wait. The grouping is DigitsNumber's, which writes every other amount.
struct WholeNumber {
  static constexpr std::uint64_t kLimit = 1000000000000000u;  // 10^15
  std::uint64_t value;

  // `marks` holds the group mark in the lowest byte of each 32-bit half.
  char* Write(char* p, std::uint64_t marks) const {
    PAVIK_ASSERT(value < kLimit);
    constexpr std::size_t kGroupsText = 20;
    const auto two_groups = [marks](std::uint64_t first, std::uint64_t second) {
      return marks | kDigitGroups.word[first] | (std::uint64_t{kDigitGroups.word[second]} << 32);
    };
    char groups[2 * kGroupsText];
    // Each word is stored as soon as it is made, so that few values are live at once.
    const std::uint64_t high = value / 1000000u;  // below 10^9 < 2^32, and the others below it
    const std::uint64_t top = MillionthOf(high);
    const std::uint64_t high_rest = high - top * 1000000u;
    const std::uint64_t high_thousands = ThousandthOf(high_rest);
    digit_text::StoreText(groups, two_groups(top, high_thousands));
    const std::uint64_t low = value - high * 1000000u;
    const std::uint64_t low_thousands = ThousandthOf(low);
    digit_text::StoreText(groups + 8,
                          two_groups(high_rest - high_thousands * 1000u, low_thousands));
    // The third word's high half is past the text: its mark is never read as the text's.
    digit_text::StoreText(groups + 16, marks | kDigitGroups.word[low - low_thousands * 1000u]);
    std::memset(groups + 24, 0, sizeof groups - 24);
    const std::uint64_t odd = value | 1;
    const auto top_bit = static_cast<unsigned>(std::countl_zero(odd) ^ 63);
    const GroupedLength& lengths = kGroupedLengths.by_top_bit[top_bit];
    const std::size_t length = lengths.length[odd >= lengths.power ? 1 : 0];
    const char* const text_end = groups + kGroupsText;
    std::memcpy(p, text_end - length, kGroupsText);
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
    : decimal_mark_(settings.DecimalMark),
      group_marks_(0x0000000100000001u * static_cast<unsigned char>(settings.GroupMark)) {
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
    out = number.Write(out + before.size, group_marks_);
    const Affix& after = after_[sign];
    std::memcpy(out, after.head, Affix::kShort);
    return out + after.size;
  }
  // In line, though the common case then saves registers it hardly needs: with this part out
  // of line its code had fewer instructions, and the batch took about a tenth longer.
  out = before_[sign].Write(out);
  out = number.Write(out, group_marks_);
  return after_[sign].Write(out);
}

char* LireTextLayout::Write(char* out, double lire) const {
  // Whole amounts below 10^15 are the system's every case (the conversion's lire stay below
  // 5.4 x 10^14 but for amounts beyond 2^38 euro): WholeNumber writes the integer's digits.
  // The larger whole amounts below 10^18 take the digits, whose 18-digit form is exact for
  // them: the scaling factor is at most 10^3 and exact, the product a whole number below
  // 10^19 < 2^64, and the cut at 0 decimals drops only zeros.
  const double magnitude = std::fabs(lire);
  if (magnitude < static_cast<double>(WholeNumber::kLimit)) {
    // Below 10^15 < 2^63 the signed conversion holds every magnitude.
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
// ConvertEuroToLire stores for them is whole and below 10^15: Write gives it WholeNumber's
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
