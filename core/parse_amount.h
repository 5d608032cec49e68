// Amount entry: the text of an amount read as a double.
//
// ParseAmount reads an amount text by the converter's own grammar: leading white space, an
// optional sign, "INF"/"NAN" only after a sign, decimal digits with at most one "." (always
// ".", whatever the regional settings say), an optional exponent; everything after the number
// is ignored and a text without a number gives a zero with the sign read. At most 19
// significant digits are kept (the rest truncated); the value is scaled by a power of ten in
// 64-bit-significand arithmetic and then narrowed to a double, by truncation in the top binade
// and to zero below the smallest denormal. A range error sets errno to ERANGE and nothing else.
//
// The stages are core/detail/scan_amount.h and core/detail/scale_amount.h; the second lists
// every path of ParseAmount with its domain, and where a rounding rule is written twice.
#pragma once

#include <cstddef>
#include <string_view>

namespace pavik {

// A number is read from at most this many characters of the text, counted from the first one
// after its leading white space; whatever follows cannot change the result.
inline constexpr std::size_t kAmountTextExamined = 32767;

// Throws EOverflow when the scaled value passes the extended range (such as "2e4932").
// Never reads outside `text`; any bytes, NUL and 0x80..0xFF included, are accepted.
double ParseAmount(std::string_view text);

// The same for a reader of amounts out of a longer text, such as lines: also sets `read`, before
// anything is thrown, to the bytes that the reading took. These are the white space before the
// amount and its characters (sign, digits, marks, exponent letter, sign and digits, the letters
// of INF or NAN); the text cut anywhere from there on, text.substr(0, n) for every n >= read,
// gives the same amount, errno and fault.
double ParseAmount(std::string_view text, std::size_t& read);

}  // namespace pavik
