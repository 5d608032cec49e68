// What the digit generation and the number layouts share: the count of digits that
// ToDecimalDigits forms, the clamp of a precision to it, and the table that writes two digits
// at a time.
#pragma once

namespace pavik::detail {

inline constexpr int kFormedDigits = 18;

// Two decimal digits per table entry, so that writing 18 digits takes nine lookups.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Precisions outside 2..18 are taken as the nearer end.
constexpr int ClampPrecision(int precision) {
  return precision < 2 ? 2 : (precision > kFormedDigits ? kFormedDigits : precision);
}

}  // namespace pavik::detail
