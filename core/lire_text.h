// The lire result text: a whole number of lire as a money amount in the regional currency
// style, grouped by threes with GroupMark, no decimals, laid out by one of four positive or
// sixteen negative layouts with CurrencySymbol written whole. Amounts of 10^18 and more in
// magnitude take the general scientific layout at 18 digits, with neither symbol nor layout.
// An amount that is not whole rounds half away from zero on its first dropped digit. The sign
// of one that rounds to "0" follows its digits: from 0.1 up to 0.5 in magnitude it has a
// digit before the cut, rounded away, and keeps its sign (-0.4 takes the negative layout);
// below 0.1 it has no digit to keep at all and is zero, which is not negative (-0.04 takes
// the positive layout). Zero of either sign takes the positive layout; infinities give "INF"
// and NaNs "NAN", with no sign, symbol or layout.
// Nothing here fails but WriteEuroToLire, which converts too; the text has no length limit
// beyond the symbol's own.
//
// LireTextLayout is the part of the text that depends on the settings alone, prepared once
// for many amounts: what stands before and after the number in the positive and in the
// negative layout, and the marks. Every lire text is written through one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/regional_settings.h"

namespace pavik {

class LireTextLayout {
 public:
  explicit LireTextLayout(const TRegionalSettings& settings);

  // The bytes Write may touch at `out`: the text and some past its end, which it leaves
  // undefined (it stores in fixed-width pieces).
  std::size_t Room() const { return room_; }

  // Writes the lire text of `lire` at `out`, returns its end.
  char* Write(char* out, double lire) const;
  // Writes the lire text of ConvertEuroToLire(euro): Write(out, ConvertEuroToLire(euro)) in one
  // step, for the batch: the whole lire that the conversion rounds to are written without the
  // double between them. Throws as ConvertEuroToLire does.
  char* WriteEuroToLire(char* out, double euro) const;

 private:
  // A text written by one fixed store of 16 bytes when it is no longer. Its layout, the long
  // text in line, was measured against compact ones (24 and 32 bytes, the long texts kept
  // apart, and both signs' affixes side by side): each took the batch's lire run 10-17%
  // longer on one thread, though its code had fewer instructions; why was not found.
  struct Affix {
    static constexpr std::size_t kShort = 16;
    char head[kShort] = {};  // the text, then zeros, while it is short
    std::size_t size = 0;
    std::string text;  // the text once it is longer

    void Add(std::string_view part);
    std::size_t Room() const { return size > kShort ? size : kShort; }
    char* Write(char* out) const;
  };
  // Write for the amounts that are not whole or not below 10^15, from their decimal digits.
  char* WriteFromDigits(char* out, double lire) const;
  template <typename Number>
  char* WriteMoney(char* out, const Number& number, bool negative) const;

  Affix before_[2];  // positive, negative
  Affix after_[2];
  bool short_affixes_;  // all four are short: each one fixed store, with no test of its own
  char decimal_mark_;
  std::uint64_t group_marks_;  // the group mark in the lowest byte of each 32-bit half
  std::size_t room_;
};

void AppendLireText(std::string& out, double lire, const TRegionalSettings& settings);
std::string FormatLireText(double lire, const TRegionalSettings& settings);
std::string FormatLireText(double lire);  // with the process's RegionalSettings

}  // namespace pavik
