// A second formulation of the digit generation, to check ToDecimalDigits against: the scaling
// done by the x86-64 hardware's 80-bit long double at round-to-nearest, with powers of ten read
// by strtold (correctly rounded) rather than taken from the core's tables, then the cut to the
// kept digits done in plain integer arithmetic on the 18-digit whole number.
//
// Only for tests and fuzz targets, and only where long double is the x87 format
// (kDigitReferenceAvailable); the caller keeps the host at round-to-nearest.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace pavik::reference {

inline constexpr bool kDigitReferenceAvailable = LDBL_MANT_DIG == 64;

struct DigitRecord {
  std::string digits;  // without trailing zeros; empty for zero
  int point = 0;       // 32767 for an infinity, -32768 for a NaN
  bool negative = false;

  friend bool operator==(const DigitRecord&, const DigitRecord&) = default;
  friend std::ostream& operator<<(std::ostream& out, const DigitRecord& r) {
    return out << "'" << r.digits << "' x 10^" << r.point << (r.negative ? " negative" : "");
  }
};

class HardwareDigitSteps {
 public:
  HardwareDigitSteps() {
    for (int p = 0; p < 32; ++p) small_[p] = Power(p);
    for (int j = 0; j < 16; ++j) by32_[j] = Power(32 * j);
    for (int i = 0; i < 10; ++i) by512_[i] = Power(512 * i);
  }

  DigitRecord Digits(double value, int precision, std::optional<int> decimals) const {
    DigitRecord r;
    if (value == 0) return r;
    if (std::isnan(value)) {
      r.point = -32768;
      return r;
    }
    if (std::isinf(value)) {
      r.point = 32767;
      r.negative = std::signbit(value);
      return r;
    }
    const long double magnitude = std::fabs(static_cast<long double>(value));
    const int e = std::ilogb(magnitude);
    int point = static_cast<int>(std::floor(e * (19728.0 / 65536.0))) + 1;
    const int scale = 18 - point;
    const unsigned k = static_cast<unsigned>(std::abs(scale));
    volatile long double s = magnitude;
    for (long double factor : {small_[k % 32], by32_[(k / 32) % 16], by512_[k / 512]}) {
      if (factor == 1.0L) continue;
      s = scale > 0 ? s * factor : s / factor;
    }
    s = std::rint(s);
    if (s >= 1e18L) {
      const long double tenth = s / 10.0L;
      s = std::rint(tenth);
      ++point;
    }
    const auto whole = static_cast<std::uint64_t>(s);

    const long long wanted = decimals ? static_cast<long long>(point) + *decimals : precision;
    if (wanted < 0) return r;
    const int n = static_cast<int>(wanted < precision ? wanted : precision);
    std::uint64_t kept = whole;
    std::size_t width = 18;
    if (n < 18) {
      const std::uint64_t cut = Pow10(18 - n);
      kept = whole / cut;
      if ((whole / (cut / 10)) % 10 >= 5) ++kept;
      width = static_cast<std::size_t>(n);
      if (kept == Pow10(n)) {  // the carry passed the first digit
        kept = 1;
        width = 1;
        ++point;
      }
    }
    std::string text = kept == 0 ? std::string() : std::to_string(kept);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    while (!text.empty() && text.back() == '0') text.pop_back();
    r.digits = text;
    r.point = text.empty() ? 0 : point;  // a zero has its point at 0, whatever the cut's place
    r.negative = std::signbit(value);
    return r;
  }

 private:
  static long double Power(int p) {
    const std::string text = "1e" + std::to_string(p);
    return std::strtold(text.c_str(), nullptr);
  }
  static std::uint64_t Pow10(int p) {
    std::uint64_t result = 1;
    while (p-- > 0) result *= 10;
    return result;
  }

  long double small_[32];
  long double by32_[16];
  long double by512_[10];
};

}  // namespace pavik::reference
