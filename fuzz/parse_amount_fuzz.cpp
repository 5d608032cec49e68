// ParseAmount on arbitrary bytes, checked against an independent reading of the same text in the
// hardware's 80-bit long double (fuzz/parse_amount_reference.h): the result's bits, errno, and
// whether the scaling overflowed. The input is handed over in a buffer of exactly its size, so
// the address sanitizer catches any read past the text. ParseAmount with `read`, which reads an
// amount out of a longer text, is held against ParseAmount on the same text and on the text cut
// where it says.
//
// An input that starts with byte 0x01 is also stretched past the 32,767-character limit: the
// byte after it picks a character of the rest, which is repeated until the text is 32,700 to
// 32,827 characters long.
//
// Each fast path is also held against the stages it stands in for, on the same inputs:
// - ScaleSmall against ScaleAmount and NarrowAmount, on the scan of every text and on a scan
//   made from the input's first 9 bytes (M and k): the same bits without a range rule where it
//   gives a value, and a value everywhere in its domain, the quotients near a tie included;
// - both conversions' fast paths against their stages, on every amount read from a text and on
//   the input's first 8 bytes taken as a double (so that every exponent, denormal, infinity and
//   NaN payload is met): the same bits or the same fault from the whole conversion and the
//   stages, the fast result equal to the stages' and given only inside its range of magnitudes,
//   no fault inside that range, and a decline there only where the stages' t lies within
//   12 x 2^-point of a tie.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "core/conversion.h"
#include "core/detail/conversion_steps.h"
#include "core/detail/scale_amount.h"
#include "core/detail/scan_amount.h"
#include "core/math_error.h"
#include "core/parse_amount.h"
#include "fuzz/parse_amount_reading.h"
#include "fuzz/parse_amount_reference.h"

namespace {

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

[[noreturn]] void Mismatch(std::string_view text, const char* what) {
  std::fprintf(stderr, "ParseAmount mismatch (%s) on %zu bytes:", what, text.size());
  for (std::size_t i = 0; i < text.size() && i < 200; ++i) {
    std::fprintf(stderr, " %02X", static_cast<unsigned>(static_cast<unsigned char>(text[i])));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// ParseAmount against the reference; the amount read, or nothing where it overflowed.
std::optional<double> Check(std::string_view text) {
  errno = 0;
  bool overflow = false;
  double got = 0;
  try {
    got = pavik::ParseAmount(text);
  } catch (const pavik::EOverflow&) {
    overflow = true;
  }
  const int error_number = errno;
  if constexpr (pavik::reference::kReferenceAvailable) {
    const pavik::reference::ReferenceResult want = pavik::reference::ReferenceParseAmount(text);
    if (overflow != want.overflow)
      Mismatch(text, overflow ? "unexpected EOverflow" : "missing EOverflow");
    if (overflow) {
      if (error_number != 0) Mismatch(text, "errno set on EOverflow");
      return std::nullopt;
    }
    if (Bits(got) != Bits(want.value)) {
      std::fprintf(stderr, "got %.17g (%016llX), want %.17g (%016llX)\n", got,
                   static_cast<unsigned long long>(Bits(got)), want.value,
                   static_cast<unsigned long long>(Bits(want.value)));
      Mismatch(text, "value");
    }
    if (error_number != (want.range_error ? ERANGE : 0)) Mismatch(text, "errno");
  }
  if (overflow) return std::nullopt;
  return got;
}

// ScaleSmall's domain, as its header states it: |E| <= 4932, and a whole product M x 10^k below
// 2^64 for 0 <= k <= 19, or a quotient for -31 <= k <= -1, near a tie or not; none of them is
// declined.
void CheckScaleSmall(const pavik::detail::ScannedAmount& scanned, std::string_view text) {
  using namespace pavik::detail;
  if (scanned.form != AmountForm::Digits) return;
  const auto fail = [&](const char* what) {
    std::fprintf(stderr, "M = %llu, E = %d, k = %d\n",
                 static_cast<unsigned long long>(scanned.significand), scanned.exponent,
                 scanned.Scale());
    Mismatch(text, what);
  };
  const std::optional<double> fast = ScaleSmall(scanned);
  bool overflow = false;
  ScaledAmount scaled;
  NarrowedAmount narrowed;
  try {
    scaled = ScaleAmount(scanned);
    narrowed = NarrowAmount(scaled.value);
  } catch (const pavik::EOverflow&) {
    overflow = true;
  }
  const bool exponent_in_range =
      scanned.exponent >= -kMaxExponent && scanned.exponent <= kMaxExponent;
  const std::int32_t k = exponent_in_range ? scanned.Scale() : 0;
  bool whole = false;
  if (exponent_in_range && k >= 0 && k <= 19) {
    unsigned __int128 product = scanned.significand;
    for (std::int32_t i = 0; i < k; ++i) product *= 10;
    whole = product >> 64 == 0;
  }
  const bool quotient = exponent_in_range && k >= -31 && k <= -1;
  if (fast) {
    if (!whole && !quotient) fail("ScaleSmall gave a value outside its domain");
    if (overflow || scaled.range_error || narrowed.range_error) {
      fail("ScaleSmall gave a value where the stages meet a range rule");
    }
    if (Bits(*fast) != Bits(narrowed.value)) {
      std::fprintf(stderr, "ScaleSmall %a (%016llX), stages %a (%016llX)\n", *fast,
                   static_cast<unsigned long long>(Bits(*fast)), narrowed.value,
                   static_cast<unsigned long long>(Bits(narrowed.value)));
      fail("ScaleSmall differs from the stages");
    }
    return;
  }
  if (whole) fail("ScaleSmall declined a whole product below 2^64");
  if (quotient) fail("ScaleSmall declined a quotient");
}

// The faults as the stages and the conversions raise them.
enum class Fault { None, InvalidOp, Overflow, Other };

struct Outcome {
  std::uint64_t bits = 0;
  Fault fault = Fault::None;
  bool operator==(const Outcome&) const = default;
};

template <typename Run>
Outcome Capture(Run run) {
  try {
    return {Bits(run()), Fault::None};
  } catch (const pavik::EInvalidOp&) {
    return {0, Fault::InvalidOp};
  } catch (const pavik::EOverflow&) {
    return {0, Fault::Overflow};
  } catch (const pavik::EMathError&) {
    return {0, Fault::Other};
  }
}

// One conversion's three ways: the whole function, its fast path alone, and the stages (the
// result with t, the stored double that the half-up rule rounds). The fast path's range of
// magnitudes and the place of t's binary point in its product, point = point_at_one - e.
struct ConversionPaths {
  const char* name;
  double (*whole)(double);
  std::optional<double> (*fast)(double);
  std::pair<double, double> (*stages)(double);
  double fast_first;
  double fast_end;
  int point_at_one;
};

constexpr ConversionPaths kLireToEuro = {"lire to euro",
                                         pavik::ConvertLireToEuro,
                                         pavik::detail::ConvertLireToEuroFast,
                                         [](double lire) {
                                           const pavik::detail::LireToEuroSteps steps =
                                               pavik::detail::ConvertLireToEuroSteps(lire);
                                           return std::pair{steps.euro, steps.rounding.t};
                                         },
                                         0x1p-1000,
                                         0x1p53,
                                         56};

constexpr ConversionPaths kEuroToLire = {"euro to lire",
                                         pavik::ConvertEuroToLire,
                                         pavik::detail::ConvertEuroToLireFast,
                                         [](double euro) {
                                           const pavik::detail::EuroToLireSteps steps =
                                               pavik::detail::ConvertEuroToLireSteps(euro);
                                           return std::pair{steps.lire, steps.rounding.t};
                                         },
                                         0x1p-22,
                                         0x1p38,
                                         41};

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::None:
      return "no fault";
    case Fault::InvalidOp:
      return "EInvalidOp";
    case Fault::Overflow:
      return "EOverflow";
    case Fault::Other:
      return "another EMathError";
  }
  return "?";
}

[[noreturn]] void ConversionMismatch(const ConversionPaths& paths, double amount, const char* what,
                                     const Outcome& got, const Outcome& staged) {
  std::fprintf(stderr, "%s of %a (%016llX): %s; got %016llX with %s, stages %016llX with %s\n",
               paths.name, amount, static_cast<unsigned long long>(Bits(amount)), what,
               static_cast<unsigned long long>(got.bits), FaultName(got.fault),
               static_cast<unsigned long long>(staged.bits), FaultName(staged.fault));
  std::abort();
}

// How near to a tie of t the fast paths may decline, in units of 2^-point.
constexpr double kTieWindowUnits = 12;

void CheckConversion(const ConversionPaths& paths, double amount) {
  double t = 0;
  const Outcome staged = Capture([&] {
    const auto [result, units] = paths.stages(amount);
    t = units;
    return result;
  });
  const Outcome whole = Capture([&] { return paths.whole(amount); });
  if (whole != staged) ConversionMismatch(paths, amount, "differs from its stages", whole, staged);
  const std::optional<double> fast = paths.fast(amount);
  const Outcome fast_outcome = fast ? Outcome{Bits(*fast), Fault::None} : Outcome{};
  const double magnitude = std::fabs(amount);
  const bool in_range = magnitude >= paths.fast_first && magnitude < paths.fast_end;
  if (in_range && staged.fault != Fault::None) {
    ConversionMismatch(paths, amount, "a fault inside the fast path's range", fast_outcome, staged);
  }
  if (fast) {
    if (!in_range) {
      ConversionMismatch(paths, amount, "a fast result outside its range", fast_outcome, staged);
    }
    if (fast_outcome != staged) {
      ConversionMismatch(paths, amount, "the fast path differs from the stages", fast_outcome,
                         staged);
    }
    return;
  }
  if (in_range) {
    // t's fraction is exact in a double; near 1/2 so is its distance from 1/2.
    const int point = paths.point_at_one - std::ilogb(amount);
    const double fraction = t - std::floor(t);
    if (!(std::fabs(fraction - 0.5) < std::ldexp(kTieWindowUnits, -point))) {
      std::fprintf(stderr, "t = %a, point %d\n", t, point);
      ConversionMismatch(paths, amount, "the fast path declined away from a tie", fast_outcome,
                         staged);
    }
  }
}

void CheckConversions(double amount) {
  CheckConversion(kLireToEuro, amount);
  CheckConversion(kEuroToLire, amount);
}

using pavik::reference::Reading;
using pavik::reference::ReadWith;

// `text` alone in a buffer of exactly its size, so that a read past it is caught.
Reading ReadExactCopy(std::string_view text) {
  const std::unique_ptr<char[]> copy(new char[text.empty() ? 1 : text.size()]);
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  return ReadWith([&] { return pavik::ParseAmount(std::string_view(copy.get(), text.size())); });
}

// ParseAmount with `read` (the reading of an amount out of a longer text) against ParseAmount
// on the same text, and on the text cut at `read`, halfway between it and the end, and one
// byte after it: the same bits, errno and fault each time. The bytes it took hold no "\n" but
// in the white space before the amount, so a line's amount never reaches into the next line.
void CheckRead(std::string_view text) {
  std::size_t read = text.size() + 1;
  const Reading with_read = ReadWith([&] { return pavik::ParseAmount(text, read); });
  if (read > text.size()) Mismatch(text, "read past the text");
  if (with_read != ReadWith([&] { return pavik::ParseAmount(text); })) {
    Mismatch(text, "ParseAmount with read differs from ParseAmount");
  }
  for (const std::size_t cut :
       {read, read + (text.size() - read) / 2, read < text.size() ? read + 1 : read}) {
    if (ReadExactCopy(text.substr(0, cut)) != with_read) {
      std::fprintf(stderr, "read %zu, cut at %zu\n", read, cut);
      Mismatch(text, "the text cut after read reads otherwise");
    }
  }
  std::size_t at = 0;
  while (at < read && pavik::detail::IsWhiteSpace(text[at])) ++at;
  if (std::memchr(text.data() + at, '\n', read - at) != nullptr) {
    Mismatch(text, "a newline among the amount's bytes");
  }
}

// ParseAmount against the reference, ScaleSmall against the stages on the text's scan, both
// conversions on the amount read, and the reading with `read`.
void CheckText(std::string_view text) {
  const std::optional<double> amount = Check(text);
  CheckScaleSmall(pavik::detail::ScanAmount(text), text);
  if (amount) CheckConversions(*amount);
  CheckRead(text);
}

void CheckExactCopy(const char* bytes, std::size_t size) {
  const std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(copy.get(), bytes, size);
  CheckText(std::string_view(copy.get(), size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* const bytes = reinterpret_cast<const char*>(data);
  CheckExactCopy(bytes, size);
  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckConversions(raw);
  }
  if (size >= sizeof(std::uint64_t) + 1) {
    // The same 8 bytes as M (1 to 10^19 - 1, any scan's) and the next byte as the scale k,
    // -64 to 63: ScaleSmall meets every significand, not only those that texts reach.
    std::uint64_t raw;
    std::memcpy(&raw, data, sizeof raw);
    pavik::detail::ScannedAmount scanned;
    scanned.form = pavik::detail::AmountForm::Digits;
    scanned.negative = (data[8] & 0x80u) != 0;
    scanned.significand = raw % 9999999999999999999u + 1;
    scanned.digit_count = 1;
    scanned.point = 1;
    scanned.exponent = static_cast<std::int32_t>(data[8] & 0x7Fu) - 64;  // so that k = E
    CheckScaleSmall(scanned, std::string_view(bytes, sizeof raw + 1));
  }

  if (size >= 3 && data[0] == 0x01) {
    const char* const rest = bytes + 2;
    const std::size_t rest_size = size - 2;
    const std::size_t at = data[1] % rest_size;
    const std::size_t total = 32700 + (data[1] & 0x7Fu);
    const std::size_t repeat = total > rest_size ? total - rest_size : 0;
    const std::size_t stretched_size = rest_size + repeat;
    const std::unique_ptr<char[]> stretched(new char[stretched_size]);
    std::memcpy(stretched.get(), rest, at);
    std::memset(stretched.get() + at, rest[at], repeat);
    std::memcpy(stretched.get() + at + repeat, rest + at, rest_size - at);
    CheckText(std::string_view(stretched.get(), stretched_size));
  }
  return 0;
}
