// A second, independent reading of an amount text, done in the x86-64 hardware's 80-bit long
// double, to check ParseAmount against: its own scanner (it collects the digits first and
// places the mark afterwards), M x 10^k scaled with long double arithmetic at round-to-nearest
// from the same powers-of-ten table, a hardware overflow flag for the extended range, and the
// range rules narrowed by the hardware's own conversion, toward zero in the top binade.
//
// Only for tests and fuzz targets, and only where long double is the x87 format
// (kReferenceAvailable). It changes the host's rounding direction while it runs and puts
// round-to-nearest back before it returns.
#pragma once

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "core/extended.h"
#include "core/detail/powers_of_ten.h"

namespace pavik::reference {

inline constexpr bool kReferenceAvailable =
    std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10;

// WebAssembly has no floating-point flags, so its <cfenv> names none; the reference is not
// available there, and a test of no flag reads nothing.
#if defined(FE_OVERFLOW)
inline constexpr int kOverflowFlag = FE_OVERFLOW;
#else
inline constexpr int kOverflowFlag = 0;
#endif

struct ReferenceResult {
  bool overflow = false;     // the scaled value passed the extended range: EOverflow expected
  double value = 0;          // when !overflow
  bool range_error = false;  // errno = ERANGE expected
};

inline long double LongDoubleFromExtended(const Extended& e) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &e.significand, 8);
  std::memcpy(bytes + 8, &e.sign_exponent, 2);
  long double out;
  std::memcpy(&out, bytes, sizeof out);
  return out;
}

// Keeps the compiler from moving hardware arithmetic across a change of rounding direction.
inline void Fence() { asm volatile("" ::: "memory"); }

inline double NarrowWithHardware(long double value, bool& range_error) {
  volatile long double v = value;
  if (std::isnan(v) || std::isinf(v) || v == 0.0L) return static_cast<double>(v);
  const long double magnitude = std::fabs(v);
  if (magnitude >= 0x1p1024L) {
    range_error = true;
    return std::signbit(v) ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
  }
  if (magnitude < 0x1p-1074L) {
    range_error = true;
    return std::signbit(v) ? -0.0 : 0.0;
  }
  volatile double out;
  if (magnitude >= 0x1p1023L) {
    std::fesetround(FE_TOWARDZERO);
    Fence();
    out = static_cast<double>(v);
    Fence();
    std::fesetround(FE_TONEAREST);
  } else {
    out = static_cast<double>(v);
  }
  return out;
}

inline bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline ReferenceResult ReferenceParseAmount(std::string_view text) {
  std::fesetround(FE_TONEAREST);
  ReferenceResult out;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) ++i;
  const std::string_view s = text.substr(i, 32767);
  std::size_t j = 0;
  bool negative = false;
  bool sign = false;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
    negative = s[j] == '-';
    sign = true;
    ++j;
  }
  const double zero = negative ? -0.0 : 0.0;
  if (sign && j < s.size() && (s[j] == 'I' || s[j] == 'N')) {
    const std::string_view word = s.substr(j, 3);
    if (word == "INF") {
      out.value = negative ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
    } else if (word == "NAN") {
      const long double nan = std::numeric_limits<long double>::quiet_NaN();
      out.value = static_cast<double>(negative ? -nan : nan);
    } else {
      out.value = zero;
    }
    return out;
  }

  std::string digits;
  std::size_t mark = std::string::npos;  // how many digits stood before the mark
  for (; j < s.size(); ++j) {
    if (s[j] >= '0' && s[j] <= '9') {
      digits.push_back(s[j]);
    } else if (s[j] == '.' && mark == std::string::npos) {
      mark = digits.size();
    } else {
      break;
    }
  }
  if (digits.empty()) {
    out.value = zero;
    return out;
  }
  long long exponent = 0;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t e = j + 1;
    bool negative_exponent = false;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) negative_exponent = s[e++] == '-';
    for (; e < s.size() && s[e] >= '0' && s[e] <= '9'; ++e) {
      if (exponent < 1000000000) exponent = exponent * 10 + (s[e] - '0');
    }
    if (negative_exponent) exponent = -exponent;
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    out.value = zero;
    return out;
  }
  const long long d = static_cast<long long>(digits.size() - first);
  const long long p = static_cast<long long>(mark == std::string::npos ? digits.size() : mark) -
                      static_cast<long long>(first);
  std::uint64_t m = 0;
  for (std::size_t c = first; c < digits.size() && c < first + 19; ++c) {
    m = m * 10 + static_cast<std::uint64_t>(digits[c] - '0');
  }

  long double value;
  if (exponent > 4932 || exponent < -4932) {
    out.range_error = true;
    value = exponent > 0 ? std::numeric_limits<long double>::max() : 0.0L;
    if (negative) value = -value;
    out.value = NarrowWithHardware(value, out.range_error);
    return out;
  }
  const long long k = exponent + p - (d < 19 ? d : 19);
  const long long magnitude = k < 0 ? -k : k;

  std::feclearexcept(FE_ALL_EXCEPT);
  Fence();
  volatile long double vm = static_cast<long double>(m);
  volatile long double power;
  if (magnitude > 4932) {
    power = std::numeric_limits<long double>::infinity();
  } else {
    power = LongDoubleFromExtended(detail::kPow10Small[magnitude % 8]);
    for (int bit = 3; bit < 13; ++bit) {
      if ((magnitude >> bit) & 1) power = power * LongDoubleFromExtended(detail::kPow10Binary[bit]);
    }
  }
  volatile long double scaled;
  if (k > 0) {
    scaled = vm * power;
  } else if (k < 0) {
    scaled = vm / power;
  } else {
    scaled = vm;
  }
  Fence();
  if (std::fetestexcept(kOverflowFlag)) {
    out.overflow = true;
    std::feclearexcept(FE_ALL_EXCEPT);
    return out;
  }
  value = negative ? -scaled : scaled;
  out.value = NarrowWithHardware(value, out.range_error);
  return out;
}

}  // namespace pavik::reference
